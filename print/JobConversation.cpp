#include "print/JobConversation.h"

#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <optional>

#include "platform/Wipe.h"
#include "print/PrintServerProbe.h"

namespace qn {
namespace {

const char* const ServerAdvice =
    ". Check that the print service is running and that this computer can reach it, then print again.";

std::string LastCupsError() {
    return cupsLastErrorString();
}

// The integer attribute of a response, or -1 without one.
int IntegerOf(ipp_t* response, const char* name) {
    ipp_attribute_t* attribute = ippFindAttribute(response, name, IPP_TAG_INTEGER);
    if (attribute == nullptr)
        attribute = ippFindAttribute(response, name, IPP_TAG_ENUM);
    return attribute != nullptr ? ippGetInteger(attribute, 0) : -1;
}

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

// Why a piece of the page was not taken (wrote: what libcups said of the
// write; error: errno right after it). libcups keeps no error of its own for
// a write that the network broke (its last error then reads "Success"); the
// write's errno names the cause.
std::string PageNotTaken(http_status_t wrote, int error) {
    switch (wrote == HTTP_STATUS_ERROR ? error : 0) {
    case ECONNRESET:
    case EPIPE:
    case ECONNABORTED:
    case ENOTCONN:
    case ETIMEDOUT:
    case ENETDOWN:
    case ENETUNREACH:
    case EHOSTUNREACH:
        return "the connection to the print server broke (" + std::string(std::strerror(error)) + ")";
    default:
        return "the printer did not accept the page: " + LastCupsError();
    }
}

// A request of operation about target (its URI, in the attribute
// targetAttribute: "job-uri", "printer-uri"), made as this thread's user, for
// the attributes wanted of the answer.
ipp_t* NewRequest(ipp_op_t operation, const char* targetAttribute, const std::string& target,
                  std::initializer_list<const char*> wanted) {
    ipp_t* request = ippNewRequest(operation);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, targetAttribute, nullptr, target.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(wanted.size()),
                  nullptr, wanted.begin());
    return request;
}

// The URI of the queue on the server the connection leads to.
std::string QueueUri(const std::string& queue) {
    return "ipp://localhost/printers/" + queue;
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
    int kilobytes = 0; // of its documents
    std::string holdUntil;
    std::string message; // job-state-message
    std::string why;     // NoAnswer: the failure
};

// Asks the server about the job on the link (Get-Job-Attributes).
TJobStatus AskJob(TServerLink& link, int job) {
    TJobStatus status;
    if (link.Stopped()) {
        status.why = link.Failure({});
        return status;
    }
    ipp_t* request = NewRequest(
        IPP_OP_GET_JOB_ATTRIBUTES, "job-uri", "ipp://localhost/jobs/" + std::to_string(job),
        {"job-state", "number-of-documents", "job-k-octets", "job-hold-until", "job-state-message"});
    link.Exchange();
    ipp_t* response = cupsDoRequest(link.Http(), request, "/jobs/");
    const ipp_status_t answer = cupsLastError();
    if (response != nullptr && answer <= IPP_STATUS_OK_EVENTS_COMPLETE) {
        status.answer = TJobStatus::Known;
        status.state = IntegerOf(response, "job-state");
        status.documents = IntegerOf(response, "number-of-documents");
        status.kilobytes = IntegerOf(response, "job-k-octets");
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
    if (link.Stopped())
        return status;
    ipp_t* request = NewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, "printer-uri", QueueUri(queue),
                                {"printer-state", "printer-state-message"});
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

// The options as libcups holds them, freed with the holder.
class TJobConversation::TCupsOptions {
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

// What became of a document sent: the server confirmed it; refused it or did
// not get it whole; or said nothing, so that only it knows.
struct TJobConversation::TSent {
    enum { Confirmed, Failed, Unknown } outcome;
    std::string reason;
};

// A failure to make the conversation's connection (or its identity) says
// what to check, unless the person cancelled.
TJobConversation::TJobConversation(const TServer& server, const std::string& name, const std::string& queue,
                                   const std::string& instance, THandOverControl& control,
                                   const bool& passwordAsked) try
    : FServer(server), FName(name), FQueue(queue), FInstance(instance), FControl(control),
      FLink(server, AnswerDeadline(), AnswerBound(), &control), FIdentity(NewJobIdentity()) {
    FLink.PasswordAsked(&passwordAsked);
} catch (const Exception& error) {
    throw Exception(error.Message() + (control.Cancelled() ? "" : ServerAdvice));
}

TPrintedJob TJobConversation::Print(const std::string& title, int fd,
                                    const std::vector<TJobOption>& options) {
    LookUpPrinter();
    TCupsOptions jobOptions(options);
    AddSavedOptions(jobOptions);
    Identify(jobOptions);
    const int job = CreateJob(title, jobOptions);
    long long sent = 0;
    const TSent result = SendDocument(job, title, fd, sent);
    if (result.outcome == TSent::Confirmed ||
        (result.outcome == TSent::Unknown && !FControl.Cancelled() && ServerHolds(job, sent))) {
        const TPrintedJob printed{job, sent, News(job, result.outcome == TSent::Confirmed)};
        // The person's cancel, looked at after the last step too (the server
        // was asked about the job meanwhile), cancels a job that the server
        // confirmed as well.
        if (!FControl.Cancelled())
            return printed;
        return Cancel(job, "printing was cancelled", true, sent);
    }
    return Cancel(job, result.reason, result.outcome == TSent::Unknown, sent);
}

// Raises why the hand-over must not go on, if it must not: the person
// cancelled, or the time is up. Looked at before and after every step.
void TJobConversation::Check() const {
    if (FLink.Stopped())
        throw Exception(FLink.Failure({}));
}
// The same once the job is made: it is cancelled on the server first.
void TJobConversation::Check(int job) {
    if (!FLink.Stopped())
        return;
    // A job without its page cannot have printed: Cancel raises.
    Cancel(job, FLink.Failure({}), false, 0);
    throw Exception(FLink.Failure({}));
}

// Whether the server has the printer, asked of it alone: libcups' own
// lookup (cupsGetNamedDest), when the server does not have it, goes on
// to look on the network and on a connection of its own.
void TJobConversation::LookUpPrinter() {
    Check();
    ipp_t* request =
        NewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, "printer-uri", QueueUri(FQueue), {"printer-name"});
    FLink.Exchange();
    ipp_t* response = cupsDoRequest(FLink.Http(), request, "/");
    const ipp_status_t status = response != nullptr ? ippGetStatusCode(response) : cupsLastError();
    ippDelete(response);
    if (response == nullptr || status > IPP_STATUS_OK_EVENTS_COMPLETE) {
        if (response != nullptr && status == IPP_STATUS_ERROR_NOT_FOUND && !FLink.Stopped())
            throw EPrinterGone(Gone());
        FailUnanswered("the print server " + FLink.Where() + " did not say whether it has the printer (" +
                       LastCupsError() + ")");
    }
    Check();
}

// The person's saved options for the destination, as CUPS resolves it,
// beneath options. The server's list of printers is asked for, which libcups
// resolves with the saved options and instances; libcups' lookup of one
// destination (cupsGetNamedDest) would, where its request fails, look on the
// network instead and say that the printer does not exist.
void TJobConversation::AddSavedOptions(TCupsOptions& options) {
    Check();
    FLink.Exchange();
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(FLink.Http(), &dests);
    const bool listed =
        cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE && !FLink.Stopped() && httpError(FLink.Http()) == 0;
    const cups_dest_t* dest =
        cupsGetDest(FQueue.c_str(), FInstance.empty() ? nullptr : FInstance.c_str(), count, dests);
    if (dest == nullptr) {
        cupsFreeDests(count, dests);
        if (listed)
            throw EPrinterGone(Gone());
        FailUnanswered("the print server " + FLink.Where() + " did not list its printers (" +
                       LastCupsError() + ")");
    }
    for (int i = 0; i < dest->num_options; ++i)
        options.AddBeneath(dest->options[i].name, dest->options[i].value);
    cupsFreeDests(count, dests);
    Check();
}

// Gives the job this hand-over makes its identity, over any saved one.
void TJobConversation::Identify(TCupsOptions& options) const {
    options.Set("job-uuid", FIdentity);
}

int TJobConversation::CreateJob(const std::string& title, const TCupsOptions& options) {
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
TJobConversation::TSent TJobConversation::SendDocument(int job, const std::string& title, int fd,
                                                       long long& sent) {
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
            return {TSent::Failed, std::string("the page could not be read back from the print folder: ") +
                                       std::strerror(errno)};
        if (length == 0)
            break;
        if (FLink.Stopped())
            return {TSent::Failed, FLink.Failure({})};
        FLink.Exchange();
        const http_status_t wrote = cupsWriteRequestData(FLink.Http(), buffer.data(), size_t(length));
        const int writeError = errno;
        if (wrote != HTTP_STATUS_CONTINUE)
            return {TSent::Failed, FLink.Failure(PageNotTaken(wrote, writeError))};
        sent += length;
    }
    return Answer();
}

// Whether the server holds the whole document of the job, asked on a
// connection of its own; false when it cannot say.
bool TJobConversation::ServerHolds(int job, long long sent) {
    try {
        TServerLink asking(FServer, EndOfAll(), CleanUpBound(), nullptr);
        const TJobStatus status = AskJob(asking, job);
        return status.answer == TJobStatus::Known && status.state != IPP_JSTATE_CANCELED &&
               status.state != IPP_JSTATE_ABORTED && status.documents >= 1 &&
               status.kilobytes >= (sent + 1023) / 1024;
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
TJobNews TJobConversation::News(int job, bool onTheHandOversLink) {
    TJobNews news;
    std::optional<TServerLink> own;
    try {
        if (!onTheHandOversLink)
            own.emplace(FServer, EndOfAll(), CleanUpBound(), &FControl);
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
TPrintedJob TJobConversation::Cancel(int job, const std::string& reason, bool pageMayBeThere,
                                     long long sent) {
    const std::string number = std::to_string(job);
    bool cancelled = false;
    std::string why;
    TJobStatus status;
    try {
        TServerLink cancelling(FServer, EndOfAll(), CleanUpBound(), nullptr);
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
        throw EPrintUncertain(reason + "; job " + number + " could not be cancelled on the print server (" +
                                  why +
                                  "), and the server did not say what became of it: it may have been "
                                  "printed; look at the printer, and cancel the job on the print server "
                                  "if it is still there",
                              false);
    // A job without its page, which cannot print.
    throw Exception(reason + "; job " + number + " could not be cancelled on the print server (" + why +
                    "): cancel it there");
}

// Cancels the job that this hand-over's Create-Job made, whose answer
// was lost: the job of this queue that carries the hand-over's identity
// and belongs to this user, and no other (an lp job in flight, another
// window's job). Says what became of it, to follow the reason.
std::string TJobConversation::CancelUnconfirmed() {
    std::vector<int> cancelled;
    try {
        TServerLink asking(FServer, EndOfAll(), CleanUpBound(), nullptr);
        // Get-Jobs by hand: libcups' cupsGetJobs2 lists a job's id, owner
        // and state but not its job-uuid, and the job is found by that
        // identity alone.
        ipp_t* request = NewRequest(IPP_OP_GET_JOBS, "printer-uri", QueueUri(FQueue),
                                    {"job-id", "job-uuid", "job-originating-user-name"});
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
        ippAddBoolean(request, IPP_TAG_OPERATION, "my-jobs", 1);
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
        for (ipp_attribute_t* a = ippFirstAttribute(response); a != nullptr; a = ippNextAttribute(response)) {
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
            if (asking.Stopped())
                break;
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
std::string TJobConversation::NoJobId(int job) {
    return "the print server " + FLink.Where() + " answered with job id " + std::to_string(job) +
           ", which no print server gives (a fault of the print server)" + CancelUnconfirmed() +
           ". Tell whoever looks after the print server, or choose another printer in Printer setup";
}

// The queue refuses jobs: why, as the server says, and what to do.
std::string TJobConversation::QueueRefuses() {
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
void TJobConversation::FailUnanswered(const std::string& otherwise) const {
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
TJobConversation::TSent TJobConversation::Answer() {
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

TServerLink::TDeadline TJobConversation::AnswerDeadline() const {
    return [&control = FControl] { return control.AnswerDeadline(); };
}

TServerLink::TDeadline TJobConversation::EndOfAll() const {
    return [&control = FControl] { return control.Deadline(); };
}

// The server's answers are given the control's answer time; a message that
// they did not come in it says so.
TServerLink::TBoundText TJobConversation::AnswerBound() const {
    return [&control = FControl] { return "within " + SecondsText(control.AnswerTime()); };
}

// A clean-up ends with the job's time, or a second after the person's cancel.
// Its message states the cancel's second, or only that the job's time ran
// out: the job's own failure, which it follows in a message, states that
// time already.
TServerLink::TBoundText TJobConversation::CleanUpBound() const {
    return [&control = FControl] {
        return control.EndsByCancel() ? "within " + SecondsText(TPrintBounds::Cancel)
                                      : std::string("in the time left");
    };
}

std::string TJobConversation::Gone() const {
    return "The printer \"" + FName + "\" is no longer available: choose a printer in Printer setup.";
}

} // namespace qn
