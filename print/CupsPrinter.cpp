#include "print/CupsPrinter.h"

#include <cups/cups.h>

#include <exception>
#include <optional>
#include <thread>

#include "print/JobConversation.h"

namespace qn {
namespace {

using Clock = TServerLink::Clock;
using TServer = TCupsPrinter::TServer;

// Where libcups' own connection to "the print server" leads on the
// hand-over's thread: nowhere. Every exchange goes through a connection of
// the program's (TServerLink); a lookup that fails on it makes libcups try its
// own connection (cupsGetNamedDest looks on the network), which must end at
// once, not wait on the server without a bound. / is root's, and
// /nonexistent is no one's home (Debian's policy).
const char* const NoServer = "/nonexistent/quillnest-no-print-server";

// libcups asks this for a password, on the hand-over's thread, where the
// server wants one: the program asks none (libcups' own way would prompt on
// the terminal the program was started from, or fail without a word), and
// the job ends saying so.
const char* RefusePassword(const char*, http_t*, const char*, const char*, void* asked) {
    *static_cast<bool*>(asked) = true;
    return nullptr;
}

// This thread's libcups: the user and the port of the thread that chose the
// printer (libcups keeps these settings per thread), a password callback that
// never prompts, and no connection of its own to any server.
void SetUpThread(const TServer& server, bool& passwordAsked) {
    cupsSetServer(NoServer);
    ippSetPort(server.port);
    cupsSetEncryption(http_encryption_t(server.encryption));
    cupsSetUser(server.user.c_str());
    cupsSetPasswordCB2(RefusePassword, &passwordAsked);
}

// PrintPdf's work, on a thread of its own.
TPrintedJob HandOver(const TServer& server, const std::string& name, const std::string& queue,
                     const std::string& instance, const std::string& title, int fd,
                     const std::vector<TJobOption>& options, THandOverControl& control,
                     Clock::time_point start) {
    bool passwordAsked = false;
    SetUpThread(server, passwordAsked);
    TJobConversation conversation(server, name, queue, instance, control, passwordAsked, start);
    return conversation.Print(title, fd, options);
}

} // namespace

void THandOverControl::Cancel() {
    FCancelled.store(1);
    const std::lock_guard lock(FLock);
    if (FWatched != nullptr)
        FWatched->Stop();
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
    FServer = {cupsServer(), ippPort(), int(cupsEncryption()), cupsUser()};
}

TPrintedJob TCupsPrinter::PrintPdf(const std::string& title, int fd, const std::vector<TJobOption>& options,
                                   THandOverControl& control) const {
    const Clock::time_point start = Clock::now();
    std::optional<TPrintedJob> result;
    std::exception_ptr failure;
    std::thread([&] {
        try {
            result = HandOver(FServer, FName, FQueue, FInstance, title, fd, options, control, start);
        } catch (...) {
            failure = std::current_exception();
        }
    }).join();
    if (failure)
        std::rethrow_exception(failure);
    return *result;
}

} // namespace qn