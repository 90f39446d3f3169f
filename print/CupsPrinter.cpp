#include "print/CupsPrinter.h"

#include <cups/cups.h>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <optional>
#include <thread>

#include "platform/Wipe.h"
#include "print/PrintServerProbe.h"

namespace qn {
namespace {

using Clock = std::chrono::steady_clock;
using TServer = TCupsPrinter::TServer;

// How often libcups, waiting on a silent server, asks whether to go on.
constexpr double PollSeconds = 0.1;

// How long the program may spend cleaning up after a failed job (asking the
// server about it, cancelling it), on a connection of its own: the person
// may be waiting for the window to close.
constexpr std::chrono::milliseconds CleanUpTime{10000};

// Where libcups' own connection to "the print server" leads on the
// hand-over's thread: nowhere. Every exchange goes through a connection of
// the program's (TServerLink); a lookup that fails on it makes libcups try its
// own connection (cupsGetNamedDest looks on the network), which must end at
// once, not wait on the server without a bound. / is root's, and
// /nonexistent is no one's home (Debian's policy).
const char* const NoServer = "/nonexistent/quillnest-no-print-server";

const char* const ServerAdvice =
    ". Check that the print service is running and that this computer can reach it, then print again.";

// The options as libcups holds them, freed with the holder.
class TCupsOptions {
  public:
    explicit TCupsOptions(const std::vector<TJobOption>& options) {
        for (const auto& [name, value] : options)
            FCount = cupsAddOption(name.c_str(), value.c_str(), FCount, &FOptions);
    }
    ~TCupsOptions() { cupsFreeOptions(FCount, FOptions); }
    TCupsOptions(const TCupsOptions&) = delete;
    TCupsOptions& operator=(const TCupsOptions&) = delete;

    // Adds the option unless one of that name is there already.
    void AddBeneath(const char* name, const char* value) {
        if (cupsGetOption(name, FCount, FOptions) == nullptr)
            FCount = cupsAddOption(name, value, FCount, &FOptions);
    }
    // Adds the option over one of that name.
    void Set(const char* name, const std::string& value) {
        FCount = cupsAddOption(name, value.c_str(), FCount, &FOptions);
    }
    int Count() const { return FCount; }
    cups_option_t* Options() const { return FOptions; }

  private:
    int FCount = 0;
    cups_option_t* FOptions = nullptr;
};

std::string LastCupsError() {
    return cupsLastErrorString();
}

// The server as the person would look for it.
std::string Where(const TServer& server) {
    return PrintServerPlace(server.host, server.port);
}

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

// The stop of one connection, for any thread: its socket is shut down, so
// that a read or write in progress on it ends at once, and libcups' connect
// ends on the flag. The socket is watched through a descriptor of its own,
// whose number no other file can take while it is watched; libcups may open
// a new socket for the connection (it reconnects on some failures), which
// Watch then follows.
class TSocketStop final : public IServerStop {
  public:
    TSocketStop() = default;
    ~TSocketStop() {
        if (FSocket >= 0)
            close(FSocket);
    }
    TSocketStop(const TSocketStop&) = delete;
    TSocketStop& operator=(const TSocketStop&) = delete;

    void Stop() override {
        const std::lock_guard lock(FLock);
        FStopped.store(1);
        if (FSocket >= 0)
            shutdown(FSocket, SHUT_RDWR);
    }
    bool Stopped() const { return FStopped.load() != 0; }
    // libcups' connect reads its cancel flag as a plain int while another
    // thread may set it; the atomic int is that int.
    int* Flag() { return reinterpret_cast<int*>(&FStopped); }

    // Watches the connection's socket now (-1: none).
    void Watch(int socket) {
        struct stat status {};
        if (socket < 0 || fstat(socket, &status) != 0)
            return;
        const std::lock_guard lock(FLock);
        if (FSocket >= 0 && status.st_ino == FInode)
            return;
        if (FSocket >= 0)
            close(FSocket);
        FSocket = fcntl(socket, F_DUPFD_CLOEXEC, 0);
        FInode = status.st_ino;
        if (FSocket >= 0 && Stopped())
            shutdown(FSocket, SHUT_RDWR);
    }

  private:
    static_assert(sizeof(std::atomic<int>) == sizeof(int) && std::atomic<int>::is_always_lock_free);
    std::atomic<int> FStopped{0};
    std::mutex FLock; // guards the socket
    int FSocket = -1;
    ino_t FInode = 0;
};

// One connection to the print server, which ends by its deadline however the
// server answers: a watchdog thread stops it then. A cancellable link (the
// hand-over's) is stopped by the person's cancel too; a link that cleans up
// after a failure is not: it cancels the job. Before each exchange the
// program looks at Stopped() and calls Exchange(); while the server is silent
// libcups asks KeepWaiting every PollSeconds, and a stopped link says no.
class TServerLink {
  public:
    // Raises qn::Exception when the server cannot be reached (or the link
    // was stopped first). A cancellable link's deadline runs from start (the
    // hand-over's), over the control's time limit; a clean-up's from now.
    TServerLink(const TServer& server, THandOverControl& control, bool cancellable,
                Clock::time_point start = Clock::now())
        : FServer(server), FControl(control), FCancellable(cancellable),
          FLimit(cancellable ? control.timeLimit : std::min(control.timeLimit, CleanUpTime)),
          FDeadline(start + FLimit) {
        FWatchdog = std::thread([this] {
            std::unique_lock lock(FWatchLock);
            if (!FLinkEnded.wait_until(lock, FDeadline, [this] { return FEnded; })) {
                FTimedOut.store(true);
                FStop.Stop();
            }
        });
        if (FCancellable)
            FControl.Watch(&FStop);
        // The connection is made without connecting, so that it waits on
        // the server only through the stop and KeepWaiting. (A host name is
        // looked up here, as libcups does, without a bound of ours.)
        FHttp = httpConnect2(server.host.c_str(), server.port, nullptr, AF_UNSPEC,
                             http_encryption_t(server.encryption), 1, 0, nullptr);
        if (FHttp != nullptr) {
            httpSetTimeout(FHttp, PollSeconds, KeepWaiting, this);
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(FDeadline - Clock::now());
            if (Stopped() || left.count() <= 0 ||
                httpReconnect2(FHttp, int(std::max<long long>(left.count(), 1)), FStop.Flag()) != 0) {
                const std::string why = Stopped() ? Failure({}) : std::string();
                End();
                // libcups keeps no trustworthy reason (a refused connection
                // reads "Host is down"): the server is named, and the person
                // told what to check.
                throw Exception(!why.empty() ? why
                                             : "the print server " + Where(server) + " cannot be reached");
            }
            Exchange();
            return;
        }
        End();
        throw Exception("the print server " + Where(server) + " cannot be reached");
    }
    ~TServerLink() { End(); }
    TServerLink(const TServerLink&) = delete;
    TServerLink& operator=(const TServerLink&) = delete;

    http_t* Http() const { return FHttp; }
    // An exchange begins: the stop watches the connection's socket now.
    void Exchange() { FStop.Watch(httpGetFd(FHttp)); }
    // Whether the person cancelled (on a cancellable link) or the deadline
    // passed: no exchange begins, and one in progress was cut short.
    bool Stopped() const { return Cancelled() || TimedOut(); }
    bool Cancelled() const { return FCancellable && FControl.Cancelled(); }
    bool TimedOut() const { return FTimedOut.load() || Clock::now() >= FDeadline; }
    // Where the flag of the password callback is (RefusePassword, on the
    // link's thread): set when the server asked for a password.
    void PasswordAsked(const bool* asked) { FPasswordAsked = asked; }
    bool PasswordRefused() const { return FPasswordAsked != nullptr && *FPasswordAsked; }

    // Why the last exchange failed: the person, the time limit, a password,
    // a broken connection, or else otherwise (the server's own refusal).
    std::string Failure(const std::string& otherwise) const {
        if (Cancelled())
            return "printing was cancelled";
        if (TimedOut())
            return "the print server " + Where(FServer) + " did not answer within " + SecondsText(FLimit);
        if (PasswordRefused())
            return "the print server " + Where(FServer) + " asks for a password for the user \"" +
                   FServer.user +
                   "\", and this program does not send passwords: ask whoever runs the print server to let "
                   "\"" +
                   FServer.user +
                   "\" print there without one, or choose another printer or \"Print to File (PDF)\" in "
                   "Printer "
                   "setup";
        if (FHttp != nullptr && httpError(FHttp) != 0)
            return "the connection to the print server broke (" +
                   std::string(std::strerror(httpError(FHttp))) + ")";
        return otherwise;
    }

  private:
    static int KeepWaiting(http_t* http, void* data) {
        auto* link = static_cast<TServerLink*>(data);
        link->FStop.Watch(httpGetFd(http));
        return link->Stopped() ? 0 : 1;
    }

    // Ends the watchdog and the connection; the control no longer sees the
    // link.
    void End() {
        if (FCancellable)
            FControl.Watch(nullptr);
        {
            const std::lock_guard lock(FWatchLock);
            FEnded = true;
        }
        FLinkEnded.notify_all();
        if (FWatchdog.joinable())
            FWatchdog.join();
        httpClose(FHttp);
        FHttp = nullptr;
    }

    const TServer& FServer;
    THandOverControl& FControl;
    bool FCancellable;
    std::chrono::milliseconds FLimit;
    Clock::time_point FDeadline;
    const bool* FPasswordAsked = nullptr;
    TSocketStop FStop;
    std::atomic<bool> FTimedOut{false};
    std::mutex FWatchLock; // guards FEnded
    std::condition_variable FLinkEnded;
    bool FEnded = false;
    std::thread FWatchdog;
    http_t* FHttp = nullptr;
};

// The integer attribute of a response, or -1 without one.
int IntegerOf(ipp_t* response, const char* name) {
    ipp_attribute_t* attribute = ippFindAttribute(response, name, IPP_TAG_INTEGER);
    if (attribute == nullptr)
        attribute = ippFindAttribute(response, name, IPP_TAG_ENUM);
    return attribute != nullptr ? ippGetInteger(attribute, 0) : -1;
}

// What became of a document sent: the server confirmed it; refused it or did
// not get it whole; or said nothing, so that only it knows.
struct TSent {
    enum { Confirmed, Failed, Unknown } outcome;
    std::string reason;
};

// A text of the print server, quoted for a message.
std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// A new identity for a job, unique among all jobs: a random (version 4)
// UUID as a URN, the form of the job-uuid that CUPS keeps and lists.
std::string NewJobIdentity() {
    unsigned char bytes[16];
    if (getrandom(bytes, sizeof(bytes), 0) != ssize_t(sizeof(bytes)))
        throw Exception(std::string("no identity could be made for the print job: the operating system's "
                                    "random source failed (") +
                        std::strerror(errno) + ")");
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
    static const char* const digits = "0123456789abcdef";
    std::string identity = "urn:uuid:";
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            identity += '-';
        identity += digits[bytes[i] >> 4];
        identity += digits[bytes[i] & 0x0f];
    }
    return identity;
}

// The text attribute of a response, or empty without one.
std::string TextOf(ipp_t* response, const char* name) {
    ipp_attribute_t* attribute = ippFindAttribute(response, name, IPP_TAG_ZERO);
    const char* text = attribute != nullptr ? ippGetString(attribute, 0, nullptr) : nullptr;
    return text != nullptr ? text : std::string();
}

// A job as the print server knows it: its state, or that the server does
// not know it, or no answer (with why).
struct TJobStatus {
    enum { Known, NotKnown, NoAnswer } answer = NoAnswer;
    int state = 0; // ipp_jstate_t
    int documents = 0;
    std::string holdUntil;
    std::string message; // job-state-message
    std::string why;     // NoAnswer: the failure
};

// Asks the server about the job on the link (Get-Job-Attributes).
TJobStatus AskJob(TServerLink& link, int job) {
    TJobStatus status;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr,
                 ("ipp://localhost/jobs/" + std::to_string(job)).c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    static const char* const wanted[] = {"job-state", "number-of-documents", "job-hold-until",
                                         "job-state-message"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr, wanted);
    link.Exchange();
    ipp_t* response = cupsDoRequest(link.Http(), request, "/jobs/");
    const ipp_status_t answer = cupsLastError();
    if (response != nullptr && answer <= IPP_STATUS_OK_EVENTS_COMPLETE) {
        status.answer = TJobStatus::Known;
        status.state = IntegerOf(response, "job-state");
        status.documents = IntegerOf(response, "number-of-documents");
        status.holdUntil = TextOf(response, "job-hold-until");
        status.message = TextOf(response, "job-state-message");
    } else if (answer == IPP_STATUS_ERROR_NOT_FOUND && !link.Stopped()) {
        status.answer = TJobStatus::NotKnown;
    } else {
        status.why = link.Failure(LastCupsError());
    }
    ippDelete(response);
    return status;
}

// A printer (queue) as the print server knows it.
struct TPrinterStatus {
    bool answered = false;
    int state = 0;       // ipp_pstate_t
    std::string message; // printer-state-message: why it is paused or refuses jobs
};

// Asks the server about the queue on the link (Get-Printer-Attributes).
TPrinterStatus AskPrinter(TServerLink& link, const std::string& queue) {
    TPrinterStatus status;
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 ("ipp://localhost/printers/" + queue).c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    static const char* const wanted[] = {"printer-state", "printer-state-message"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
    link.Exchange();
    ipp_t* response = cupsDoRequest(link.Http(), request, "/");
    if (response != nullptr && cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE) {
        status.answered = true;
        status.state = IntegerOf(response, "printer-state");
        status.message = TextOf(response, "printer-state-message");
    }
    ippDelete(response);
    return status;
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

namespace {

// The work of one PrintPdf on its thread, with the connection it prints on.
class THandOver {
  public:
    // The hand-over began at start; its connection is made here. Raises
    // qn::Exception when the server cannot be reached.
    THandOver(const TServer& server, const std::string& name, const std::string& queue,
              const std::string& instance, THandOverControl& control, const bool& passwordAsked,
              Clock::time_point start)
        : FServer(server), FName(name), FQueue(queue), FInstance(instance), FControl(control),
          FLink(server, control, true, start) {
        FLink.PasswordAsked(&passwordAsked);
    }

    // Raises why the hand-over must not go on, if it must not: the person
    // cancelled, or the time is up. Looked at before and after every step.
    void Check() const {
        if (FLink.Stopped())
            throw Exception(FLink.Failure({}));
    }
    // The same once the job is made: it is cancelled on the server first.
    void Check(int job) {
        if (!FLink.Stopped())
            return;
        // A job without its page cannot have printed: Cancel raises.
        Cancel(job, FLink.Failure({}), false, 0);
        throw Exception(FLink.Failure({}));
    }

    // Whether the server has the printer, asked of it alone: libcups' own
    // lookup (cupsGetNamedDest), when the server does not have it, goes on
    // to look on the network and on a connection of its own.
    void LookUpPrinter() {
        Check();
        ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                     ("ipp://localhost/printers/" + FQueue).c_str());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                     "printer-name");
        FLink.Exchange();
        ipp_t* response = cupsDoRequest(FLink.Http(), request, "/");
        const ipp_status_t status = response != nullptr ? ippGetStatusCode(response) : cupsLastError();
        ippDelete(response);
        if (response == nullptr || status > IPP_STATUS_OK_EVENTS_COMPLETE) {
            if (response != nullptr && status == IPP_STATUS_ERROR_NOT_FOUND && !FLink.Stopped())
                throw EPrinterGone(Gone());
            FailUnanswered("the print server " + Where(FServer) +
                           " did not say whether it has the printer (" + LastCupsError() + ")");
        }
        Check();
    }

    // The person's saved options for the destination, as CUPS resolves it,
    // beneath options.
    void AddSavedOptions(TCupsOptions& options) {
        Check();
        FLink.Exchange();
        cups_dest_t* dest =
            cupsGetNamedDest(FLink.Http(), FQueue.c_str(), FInstance.empty() ? nullptr : FInstance.c_str());
        if (dest == nullptr) {
            if (!FLink.Stopped() && cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND)
                throw EPrinterGone(Gone());
            FailUnanswered("the print server " + Where(FServer) +
                           " did not say whether it has the printer (" + LastCupsError() + ")");
        }
        const bool listed = FInstance.empty() || InstanceListed();
        if (!listed) {
            cupsFreeDests(1, dest);
            FailUnanswered({}); // the list may have been cut short
        }
        for (int i = 0; i < dest->num_options; ++i)
            options.AddBeneath(dest->options[i].name, dest->options[i].value);
        cupsFreeDests(1, dest);
        Check();
    }

    // Gives the job this hand-over makes its identity, over any saved one.
    void Identify(TCupsOptions& options) const { options.Set("job-uuid", FIdentity); }

    int CreateJob(const std::string& title, const TCupsOptions& options) {
        Check();
        FLink.Exchange();
        const int job =
            cupsCreateJob(FLink.Http(), FQueue.c_str(), title.c_str(), options.Count(), options.Options());
        if (job > 0) {
            Check(job);
            return job;
        }
        if (!FLink.Stopped() && !FLink.Cancelled() && cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE)
            throw Exception(NoJobId(job));
        const std::string unanswered = FLink.Failure({});
        if (unanswered.empty() && cupsLastError() == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS)
            throw Exception(QueueRefuses());
        if (unanswered.empty())
            throw Exception("the printer refused the job: " + LastCupsError());
        if (FLink.PasswordRefused() && !FLink.Stopped())
            throw Exception(unanswered); // refused before any job was made
        // The server may have made the job and lost only its answer.
        throw Exception(unanswered + CancelUnconfirmed());
    }

    // Sends the document and reads the server's answer to it; the buffer
    // that held pieces of the page is wiped when done.
    TSent SendDocument(int job, const std::string& title, int fd, long long& sent) {
        if (FLink.Stopped())
            return {TSent::Failed, FLink.Failure({})};
        FLink.Exchange();
        if (cupsStartDocument(FLink.Http(), FQueue.c_str(), job, title.c_str(), CUPS_FORMAT_PDF, 1) !=
            HTTP_STATUS_CONTINUE)
            return {TSent::Failed, FLink.Failure("the printer did not accept the page: " + LastCupsError())};
        std::vector<char> buffer(65536);
        const TWipeOnExit wipe(buffer);
        for (;;) {
            const ssize_t length = read(fd, buffer.data(), buffer.size());
            if (length < 0 && errno == EINTR)
                continue;
            if (length < 0)
                return {TSent::Failed,
                        std::string("the page could not be read back from the print folder: ") +
                            std::strerror(errno)};
            if (length == 0)
                break;
            if (FLink.Stopped())
                return {TSent::Failed, FLink.Failure({})};
            FLink.Exchange();
            if (cupsWriteRequestData(FLink.Http(), buffer.data(), size_t(length)) != HTTP_STATUS_CONTINUE)
                return {TSent::Failed,
                        FLink.Failure("the printer did not accept the page: " + LastCupsError())};
            sent += length;
        }
        return Answer();
    }

    // Whether the server holds the whole document of the job, asked on a
    // connection of its own; false when it cannot say.
    bool ServerHolds(int job, long long sent) {
        try {
            TServerLink asking(FServer, FControl, false);
            ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
            ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr,
                         ("ipp://localhost/jobs/" + std::to_string(job)).c_str());
            ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                         cupsUser());
            static const char* const wanted[] = {"job-state", "number-of-documents", "job-k-octets"};
            ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr,
                          wanted);
            asking.Exchange();
            ipp_t* response = cupsDoRequest(asking.Http(), request, "/jobs/");
            if (response == nullptr)
                return false;
            const int state = IntegerOf(response, "job-state");
            const int documents = IntegerOf(response, "number-of-documents");
            const int kilobytes = IntegerOf(response, "job-k-octets");
            ippDelete(response);
            return state != IPP_JSTATE_CANCELED && state != IPP_JSTATE_ABORTED && documents >= 1 &&
                   kilobytes >= (sent + 1023) / 1024;
        } catch (const Exception&) {
            return false;
        }
    }

    // What the server says of the job and its printer once it holds the
    // job's page: asked on the hand-over's connection where that is sound
    // (the server answered the page on it), else on a new one; within the
    // hand-over's bounds and cancel. Says nothing more than that the job is
    // on its way when the server does not answer. Raises qn::Exception when
    // the server has ended the job unprinted meanwhile.
    TJobNews News(int job, bool onTheHandOversLink) {
        TJobNews news;
        std::optional<TServerLink> own;
        try {
            if (!onTheHandOversLink)
                own.emplace(FServer, FControl, true);
        } catch (const Exception&) {
            return news;
        }
        TServerLink& link = own ? *own : FLink;
        const TJobStatus status = AskJob(link, job);
        if (status.answer != TJobStatus::Known)
            return news;
        if (status.state == IPP_JSTATE_HELD) {
            news.state = TJobNews::TState::Held;
            news.holdUntil = status.holdUntil;
        } else if (status.state == IPP_JSTATE_CANCELED || status.state == IPP_JSTATE_ABORTED) {
            throw Exception("the print server took the page as job " + std::to_string(job) + ", then " +
                            (status.state == IPP_JSTATE_CANCELED ? "it was cancelled there" : "aborted it") +
                            (status.message.empty() ? std::string() : " (" + Quoted(status.message) + ")"));
        } else if (status.state == IPP_JSTATE_PENDING || status.state == IPP_JSTATE_STOPPED) {
            const TPrinterStatus printer = AskPrinter(link, FQueue);
            if (printer.answered && printer.state == IPP_PSTATE_STOPPED) {
                news.state = TJobNews::TState::BehindPausedPrinter;
                news.printerReason = printer.message;
            }
        }
        return news;
    }

    // Cancels the job, on a connection of its own (the job's may be broken or
    // stalled), after the hand-over failed for reason; pageMayBeThere when
    // the server may hold the whole page (no answer came to it). Raises
    // qn::Exception with the reason and what became of the job, where the
    // job is cancelled or cannot print. Where the server refuses the cancel
    // or does not know the job, it is asked what became of it: a job it
    // printed is returned (PrintedBeforeCancel), and one that may still print
    // or may have printed raises EPrintUncertain.
    TPrintedJob Cancel(int job, const std::string& reason, bool pageMayBeThere, long long sent) {
        const std::string number = std::to_string(job);
        bool cancelled = false;
        std::string why;
        TJobStatus status;
        try {
            TServerLink cancelling(FServer, FControl, false);
            cancelling.Exchange();
            cancelled =
                cupsCancelJob2(cancelling.Http(), FQueue.c_str(), job, 0) <= IPP_STATUS_OK_EVENTS_COMPLETE;
            if (!cancelled) {
                why = cancelling.Failure(LastCupsError());
                // Refused ("not possible": the job has ended), not known, or
                // unanswered: the server is asked what became of the job.
                status = AskJob(cancelling, job);
            }
        } catch (const Exception& error) {
            why = error.Message();
        }
        if (cancelled)
            throw Exception(reason + ", and job " + number + " was cancelled on the print server");
        if (status.answer == TJobStatus::Known && status.state == IPP_JSTATE_COMPLETED) {
            TPrintedJob printed{job, sent, {}};
            printed.news.state = TJobNews::TState::PrintedBeforeCancel;
            if (!FControl.Cancelled())
                printed.news.cancelReason = reason;
            return printed;
        }
        if (status.answer == TJobStatus::Known && status.state == IPP_JSTATE_CANCELED)
            throw Exception(reason + ", and job " + number + " was cancelled on the print server");
        if (status.answer == TJobStatus::Known && status.state == IPP_JSTATE_ABORTED)
            throw Exception(reason + ", and the print server aborted job " + number);
        if (status.answer == TJobStatus::Known && status.documents != 0)
            throw EPrintUncertain(reason + "; job " + number + " could not be cancelled (" + why +
                                      ") and is still on the print server: cancel it there, or take the page "
                                      "from the printer",
                                  true);
        if (status.answer == TJobStatus::NotKnown && pageMayBeThere)
            throw EPrintUncertain(reason + ", but the print server no longer knows job " + number +
                                      ": it may have been printed; look at the printer before printing again",
                                  false);
        if (status.answer == TJobStatus::NotKnown)
            throw Exception(reason + ", and the print server no longer knows job " + number);
        if (status.answer == TJobStatus::NoAnswer && pageMayBeThere)
            throw EPrintUncertain(reason + "; job " + number +
                                      " could not be cancelled on the print server (" + why +
                                      "), and the server did not say what became of it: it may have been "
                                      "printed; look at the printer, and cancel the job on the print server "
                                      "if it is still there",
                                  false);
        // A job without its page, which cannot print.
        throw Exception(reason + "; job " + number + " could not be cancelled on the print server (" + why +
                        "): cancel it there");
    }

  private:
    // Cancels the job that this hand-over's Create-Job made, whose answer
    // was lost: the job of this queue that carries the hand-over's identity
    // and belongs to this user, and no other (an lp job in flight, another
    // window's job). Says what became of it, to follow the reason.
    std::string CancelUnconfirmed() {
        std::vector<int> cancelled;
        try {
            TServerLink asking(FServer, FControl, false);
            ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
            ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                         ("ipp://localhost/printers/" + FQueue).c_str());
            ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                         cupsUser());
            ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
            ippAddBoolean(request, IPP_TAG_OPERATION, "my-jobs", 1);
            static const char* const wanted[] = {"job-id", "job-uuid", "job-originating-user-name"};
            ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr,
                          wanted);
            asking.Exchange();
            ipp_t* response = cupsDoRequest(asking.Http(), request, "/");
            if (response == nullptr)
                return "; a job the print server may have made could not be looked for: cancel it there if "
                       "it waits";
            const std::string user = cupsUser();
            int id = 0;
            std::string identity;
            std::string owner;
            auto endOfJob = [&] {
                if (id > 0 && identity == FIdentity && owner == user)
                    cancelled.push_back(id);
                id = 0;
                identity.clear();
                owner.clear();
            };
            for (ipp_attribute_t* a = ippFirstAttribute(response); a != nullptr;
                 a = ippNextAttribute(response)) {
                const char* attribute = ippGetName(a);
                const char* text = ippGetString(a, 0, nullptr);
                if (attribute == nullptr || ippGetGroupTag(a) != IPP_TAG_JOB)
                    endOfJob();
                else if (std::strcmp(attribute, "job-id") == 0)
                    id = ippGetInteger(a, 0);
                else if (std::strcmp(attribute, "job-uuid") == 0 && text != nullptr)
                    identity = text;
                else if (std::strcmp(attribute, "job-originating-user-name") == 0 && text != nullptr)
                    owner = text;
            }
            endOfJob();
            ippDelete(response);
            for (int job : cancelled) {
                asking.Exchange();
                cupsCancelJob2(asking.Http(), FQueue.c_str(), job, 0);
            }
        } catch (const Exception& error) {
            return "; a job the print server may have made could not be looked for (" + error.Message() +
                   "): cancel it there if it waits";
        }
        std::string said;
        for (int job : cancelled)
            said += ", and job " + std::to_string(job) +
                    ", made without an answer, was cancelled on the print server";
        return said;
    }

    // The server answered the request that makes the job with a job id no
    // server gives (none, 0 or negative) and a success: its fault, not the
    // printer's refusal. The job it may have made is cancelled.
    std::string NoJobId(int job) {
        return "the print server " + Where(FServer) + " answered with job id " + std::to_string(job) +
               ", which no print server gives (a fault of the print server)" + CancelUnconfirmed() +
               ". Tell whoever looks after the print server, or choose another printer in Printer setup";
    }

    // The queue refuses jobs: why, as the server says, and what to do.
    std::string QueueRefuses() {
        const TPrinterStatus printer = AskPrinter(FLink, FQueue);
        const std::string why = printer.answered && !printer.message.empty()
                                    ? Quoted(printer.message)
                                    : std::string("the print server gives no reason");
        return "its queue on the print server does not accept jobs (" + why +
               "). Print again once the queue accepts jobs again (cupsaccept " + FQueue +
               ", by whoever looks after the print server), or choose another printer in Printer setup";
    }

    // Raises why the last exchange went unanswered: the person's cancel, the
    // time limit, a password asked for, a broken connection, or else
    // otherwise (with what to check); with no otherwise and no such cause,
    // the printer is gone.
    [[noreturn]] void FailUnanswered(const std::string& otherwise) const {
        if (FLink.Cancelled())
            throw Exception("printing was cancelled");
        if (FLink.PasswordRefused() && !FLink.TimedOut())
            throw Exception(FLink.Failure({})); // its own advice
        const std::string failure = FLink.Failure(otherwise);
        if (failure.empty())
            throw EPrinterGone(Gone());
        throw Exception(failure + ServerAdvice);
    }

    // The server's answer to the document. No answer at all leaves the
    // outcome to the server: the page may have reached it whole or not.
    TSent Answer() {
        if (FLink.Stopped())
            return {TSent::Failed, FLink.Failure({})};
        FLink.Exchange();
        ipp_t* response = cupsGetResponse(FLink.Http(), ("/printers/" + FQueue).c_str());
        if (response == nullptr) {
            const http_status_t status = httpGetStatus(FLink.Http());
            if (!FLink.Stopped() && httpError(FLink.Http()) == 0 && status != HTTP_STATUS_ERROR &&
                status != HTTP_STATUS_OK && status != HTTP_STATUS_CONTINUE)
                return {TSent::Failed, "the print server refused the page: " + LastCupsError()};
            if (FLink.Stopped() || FLink.Cancelled())
                return {TSent::Unknown, FLink.Failure({})};
            return {TSent::Unknown, FLink.Failure("the connection to the print server broke") +
                                        " before the server confirmed that it has the whole page"};
        }
        const ipp_status_t status = ippGetStatusCode(response);
        ippDelete(response);
        if (status > IPP_STATUS_OK_EVENTS_COMPLETE)
            return {TSent::Failed, "the printer did not accept the page: " + LastCupsError()};
        return {TSent::Confirmed, {}};
    }

    std::string Gone() const {
        return "The printer \"" + FName + "\" is no longer available: choose a printer in Printer setup.";
    }

    // Whether the instance is one the person has (still) made: libcups
    // resolves any instance name of a queue, made or not.
    bool InstanceListed() {
        FLink.Exchange();
        cups_dest_t* dests = nullptr;
        const int count = cupsGetDests2(FLink.Http(), &dests);
        const bool listed = cupsGetDest(FQueue.c_str(), FInstance.c_str(), count, dests) != nullptr;
        cupsFreeDests(count, dests);
        return listed;
    }

    const TServer& FServer;
    const std::string& FName;
    const std::string& FQueue;
    const std::string& FInstance;
    THandOverControl& FControl;
    TServerLink FLink;
    const std::string FIdentity = NewJobIdentity();
};

} // namespace

namespace {

// PrintPdf's work, on a thread of its own.
TPrintedJob HandOver(const TServer& server, const std::string& name, const std::string& queue,
                     const std::string& instance, const std::string& title, int fd,
                     const std::vector<TJobOption>& options, THandOverControl& control,
                     Clock::time_point start) {
    bool passwordAsked = false;
    SetUpThread(server, passwordAsked);
    std::optional<THandOver> handOver;
    try {
        handOver.emplace(server, name, queue, instance, control, passwordAsked, start);
    } catch (const Exception& error) {
        throw Exception(error.Message() + (control.Cancelled() ? "" : ServerAdvice));
    }
    handOver->LookUpPrinter();
    TCupsOptions jobOptions(options);
    handOver->AddSavedOptions(jobOptions);
    handOver->Identify(jobOptions);
    const int job = handOver->CreateJob(title, jobOptions);
    long long sent = 0;
    const TSent result = handOver->SendDocument(job, title, fd, sent);
    if (result.outcome == TSent::Confirmed ||
        (result.outcome == TSent::Unknown && !control.Cancelled() && handOver->ServerHolds(job, sent))) {
        const TPrintedJob printed{job, sent, handOver->News(job, result.outcome == TSent::Confirmed)};
        // The person's cancel, looked at after the last step too (the server
        // was asked about the job meanwhile), cancels a job that the server
        // confirmed as well.
        if (!control.Cancelled())
            return printed;
        return handOver->Cancel(job, "printing was cancelled", true, sent);
    }
    return handOver->Cancel(job, result.reason, result.outcome == TSent::Unknown, sent);
}

} // namespace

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
