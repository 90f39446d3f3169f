#include "print/CupsPrinter.h"

#include <cups/cups.h>

#include <algorithm>

#include "print/PrintServerProbe.h"

#include "print/JobConversation.h"

namespace qn {
namespace {

using TServer = TCupsPrinter::TServer;

// libcups asks this for a password, on the thread of the job, where the
// server wants one: the program asks none (libcups' own way would prompt on
// the terminal the program was started from, or fail without a word), and
// the job ends saying so.
const char* RefusePassword(const char*, http_t*, const char*, const char*, void* asked) {
    *static_cast<bool*>(asked) = true;
    return nullptr;
}

// While it lives, this thread's libcups is set for a job: the user, port
// and encryption of the thread that chose the printer (libcups keeps these
// settings per thread), a password callback that never prompts, and no
// connection of its own to any server: every exchange goes through a
// connection of the program's (TServerLink), and a lookup that fails on it
// makes libcups try its own connection, which must end at once. The thread's
// settings are put back when it goes, the password callback to libcups' own.
class TJobThread {
  public:
    TJobThread(const TServer& server, bool& passwordAsked)
        : FEncryption(cupsEncryption()), FUser(cupsUser()) {
        ippSetPort(server.port);
        cupsSetEncryption(http_encryption_t(server.encryption));
        cupsSetUser(server.user.c_str());
        cupsSetPasswordCB2(RefusePassword, &passwordAsked);
    }
    ~TJobThread() {
        cupsSetPasswordCB2(nullptr, nullptr);
        cupsSetUser(FUser.c_str());
        cupsSetEncryption(FEncryption);
    }
    TJobThread(const TJobThread&) = delete;
    TJobThread& operator=(const TJobThread&) = delete;

  private:
    TNoPrintServer FNoServer; // made first, so that the port set here goes with it
    http_encryption_t FEncryption;
    std::string FUser;
};

} // namespace

THandOverControl::THandOverControl(std::chrono::milliseconds limit) : FStart(Clock::now()), FLimit(limit) {}

void THandOverControl::Cancel() {
    Clock::rep notYet = NotCancelled;
    FCancelledAt.compare_exchange_strong(notYet, Clock::now().time_since_epoch().count());
    const std::lock_guard lock(FLock);
    if (FWatched != nullptr)
        FWatched->Stop();
}

THandOverControl::Clock::time_point THandOverControl::Deadline() const {
    const Clock::time_point end = FStart + FLimit;
    const Clock::rep cancelled = FCancelledAt.load();
    if (cancelled == NotCancelled)
        return end;
    return std::min(end, Clock::time_point(Clock::duration(cancelled)) + TPrintBounds::Cancel);
}

bool THandOverControl::EndsByCancel() const {
    return Cancelled() && Deadline() < FStart + FLimit;
}

void THandOverControl::Watch(IServerStop* connection) {
    const std::lock_guard lock(FLock);
    FWatched = connection;
    if (FWatched != nullptr && Cancelled())
        FWatched->Stop();
}

TCupsPrinter::TCupsPrinter(std::string name) : FName(std::move(name)) {
    if (FName.empty())
        throw EPrinterGone("The printer \"\" is no longer available: choose a printer in Printer setup.");
    const std::size_t slash = FName.find('/');
    FQueue = FName.substr(0, slash);
    if (slash != std::string::npos)
        FInstance = FName.substr(slash + 1);
    FServer = TServerLink::ThisThreadsServer();
}

TPrintedJob TCupsPrinter::PrintPdf(const std::string& title, int fd, const std::vector<TJobOption>& options,
                                   THandOverControl& control) const {
    bool passwordAsked = false;
    const TJobThread thread(FServer, passwordAsked);
    TJobConversation conversation(FServer, FName, FQueue, FInstance, control, passwordAsked);
    return conversation.Print(title, fd, options);
}

} // namespace qn
