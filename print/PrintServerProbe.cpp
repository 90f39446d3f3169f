#include "print/PrintServerProbe.h"

#include <cups/cups.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace qn {
namespace {

using Clock = std::chrono::steady_clock;

// A path no socket can have: /dev/null is a device, never a folder.
constexpr const char* NowhereServer = "/dev/null/no-print-server";

// libcups reads its connection's cancel flag as a plain int while another
// thread may set it; the atomic int is that int.
static_assert(sizeof(std::atomic<int>) == sizeof(int) && std::atomic<int>::is_always_lock_free);

// The attributes the toolkit requests of every printer, when it lists them
// and when it looks one up.
constexpr const char* PrinterAttributes[] = {
    "device-uri",
    "job-sheets-default",
    "marker-change-time",
    "marker-colors",
    "marker-high-levels",
    "marker-levels",
    "marker-low-levels",
    "marker-message",
    "marker-names",
    "marker-types",
    "printer-commands",
    "printer-defaults",
    "printer-info",
    "printer-is-accepting-jobs",
    "printer-is-shared",
    "printer-is-temporary",
    "printer-location",
    "printer-make-and-model",
    "printer-mandatory-job-attributes",
    "printer-name",
    "printer-state",
    "printer-state-change-time",
    "printer-state-reasons",
    "printer-type",
    "printer-uri-supported",
};

// One question to the server, shared by the caller and the asking thread,
// which may outlive the caller's wait.
struct TAsking {
    std::string host;
    int port = 0;
    http_encryption_t encryption = HTTP_ENCRYPTION_IF_REQUESTED;
    std::string user;
    // The printers to ask about besides the default one.
    std::vector<std::string> printers;
    Clock::time_point deadline;
    std::atomic<int> cancelled{0};

    std::mutex lock;
    std::condition_variable answered;
    bool done = false;
    TPrintServerAnswer answer;
    // The connection's socket while the asking thread uses it, for the caller
    // to shut down when it stops waiting: a server that sends its answer a
    // byte at a time is never silent long enough for KeepWaiting.
    int connection = -1;

    bool TimedOut() const { return cancelled.load() != 0 || Clock::now() >= deadline; }
};

double SecondsLeft(const TAsking& asking) {
    return std::chrono::duration<double>(asking.deadline - Clock::now()).count();
}

int KeepWaiting(http_t*, void* data) {
    return static_cast<TAsking*>(data)->TimedOut() ? 0 : 1;
}

// How one answer of the server came.
enum class TReply { Whole, Password, Broken };

// The HTTP status of the server's answer to the request sent, or
// HTTP_STATUS_ERROR without one.
http_status_t AnswerStatus(http_t* http, const TAsking& asking) {
    http_status_t status = HTTP_STATUS_CONTINUE;
    while (status == HTTP_STATUS_CONTINUE && !asking.TimedOut())
        status = httpUpdate(http);
    return status == HTTP_STATUS_CONTINUE ? HTTP_STATUS_ERROR : status;
}

// Reads the rest of the answer's body to its end, and passes over it.
TReply RestOfTheAnswer(http_t* http, const TAsking& asking) {
    char piece[4096];
    ssize_t length = 0;
    while ((length = httpRead2(http, piece, sizeof(piece))) > 0 && !asking.TimedOut()) {
    }
    return length == 0 && httpError(http) == 0 && !asking.TimedOut() ? TReply::Whole : TReply::Broken;
}

// How the answer to a request sent begins: a demand for a password ends the
// asking, anything else is read on.
std::optional<TReply> AnswerBegins(http_t* http, const TAsking& asking, http_status_t& status) {
    status = AnswerStatus(http, asking);
    if (status == HTTP_STATUS_ERROR)
        return TReply::Broken;
    if (status == HTTP_STATUS_UNAUTHORIZED)
        return TReply::Password;
    return std::nullopt;
}

// Sends the IPP request (deleted here) to the resource and reads the whole
// answer; a refusal is an answer too. answer gets the IPP answer when the
// server gave one and answer is not null.
TReply AskIpp(http_t* http, const TAsking& asking, ipp_t* request, const char* resource,
              ipp_t** answer = nullptr) {
    httpClearFields(http);
    httpSetField(http, HTTP_FIELD_CONTENT_TYPE, "application/ipp");
    httpSetLength(http, ippLength(request));
    bool sent = httpPost(http, resource) == 0;
    for (ipp_state_t state = IPP_STATE_IDLE; sent && state != IPP_STATE_DATA;) {
        state = ippWrite(http, request);
        sent = state != IPP_STATE_ERROR;
    }
    ippDelete(request);
    if (!sent)
        return TReply::Broken;
    http_status_t status;
    if (const std::optional<TReply> ended = AnswerBegins(http, asking, status))
        return *ended;
    if (status != HTTP_STATUS_OK)
        return RestOfTheAnswer(http, asking);
    ipp_t* response = ippNew();
    ipp_state_t state = IPP_STATE_IDLE;
    while (state != IPP_STATE_DATA && state != IPP_STATE_ERROR && !asking.TimedOut())
        state = ippRead(http, response);
    const TReply reply = state == IPP_STATE_DATA ? RestOfTheAnswer(http, asking) : TReply::Broken;
    if (answer != nullptr && reply == TReply::Whole)
        *answer = response;
    else
        ippDelete(response);
    return reply;
}

// Reads the resource whole, and passes over it; a refusal (no PPD) is an
// answer too.
TReply AskHttp(http_t* http, const TAsking& asking, const std::string& resource) {
    httpClearFields(http);
    if (httpGet(http, resource.c_str()) != 0)
        return TReply::Broken;
    http_status_t status;
    if (const std::optional<TReply> ended = AnswerBegins(http, asking, status))
        return *ended;
    return RestOfTheAnswer(http, asking);
}

ipp_t* RequestFor(ipp_op_t operation, const TAsking& asking, bool attributes) {
    ipp_t* request = ippNewRequest(operation);
    if (attributes)
        ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                      int(std::size(PrinterAttributes)), nullptr, PrinterAttributes);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 asking.user.c_str());
    return request;
}

// A printer name as the server gives it, fit for a path on it: not empty, and
// none of the characters that CUPS refuses in a name and that would lead
// elsewhere in a path.
bool FitForAPath(const std::string& name) {
    return !name.empty() && std::none_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) <= ' ' || c == '/' || c == '#' || c == '?' || c == '\\' ||
               c == 0x7f;
    });
}

// What the toolkit asks about one printer: its attributes, then its PPD.
TReply AskAboutPrinter(http_t* http, const TAsking& asking, const std::string& name) {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", asking.port,
                     "/printers/%s", name.c_str());
    ipp_t* request = RequestFor(IPP_OP_GET_PRINTER_ATTRIBUTES, asking, true);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    const TReply reply = AskIpp(http, asking, request, "/");
    return reply == TReply::Whole ? AskHttp(http, asking, "/printers/" + name + ".ppd") : reply;
}

// The questions in the toolkit's order: the default printer, the printers,
// then each printer it would look up.
TReply AskWhatTheToolkitAsks(http_t* http, const TAsking& asking) {
    ipp_t* defaultAnswer = nullptr;
    TReply reply =
        AskIpp(http, asking, RequestFor(IPP_OP_CUPS_GET_DEFAULT, asking, false), "/", &defaultAnswer);
    std::vector<std::string> printers;
    if (const char* name =
            ippGetString(ippFindAttribute(defaultAnswer, "printer-name", IPP_TAG_NAME), 0, nullptr))
        printers.emplace_back(name);
    ippDelete(defaultAnswer);
    if (reply == TReply::Whole)
        reply = AskIpp(http, asking, RequestFor(IPP_OP_CUPS_GET_PRINTERS, asking, true), "/");
    printers.insert(printers.end(), asking.printers.begin(), asking.printers.end());
    for (std::size_t i = 0; i < printers.size() && reply == TReply::Whole; ++i)
        if (FitForAPath(printers[i]) && std::find(printers.begin(), printers.begin() + long(i),
                                                  printers[i]) == printers.begin() + long(i))
            reply = AskAboutPrinter(http, asking, printers[i]);
    return reply;
}

// On the asking thread: touches only asking.
void Ask(const std::shared_ptr<TAsking>& asking) {
    TPrintServerAnswer answer;
    const std::string where = "the print server " + PrintServerPlace(asking->host, asking->port);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(asking->deadline - Clock::now());
    http_t* http =
        httpConnect2(asking->host.c_str(), asking->port, nullptr, AF_UNSPEC, asking->encryption, 1,
                     int(std::max<long long>(left.count(), 1)), reinterpret_cast<int*>(&asking->cancelled));
    if (http == nullptr) {
        // Past the deadline the caller says that it did not answer.
        if (!asking->TimedOut())
            answer.failure = where + " cannot be reached";
    } else {
        {
            const std::lock_guard hold(asking->lock);
            asking->connection = httpGetFd(http);
        }
        // libcups gives up a read of an answer's body at the first silence
        // as long as this, whatever KeepWaiting says: a server far away is
        // silent between the pieces of an answer. So a silence may last
        // until the deadline, when the caller shuts the connection down.
        httpSetTimeout(http, std::max(0.1, SecondsLeft(*asking)), KeepWaiting, asking.get());
        const TReply reply = AskWhatTheToolkitAsks(http, *asking);
        answer.answered = reply == TReply::Whole;
        answer.password = reply == TReply::Password;
        if (answer.password)
            answer.failure =
                where + " asks for a password for the user \"" + asking->user +
                "\", and this program does not send passwords: ask whoever runs the print server "
                "to let \"" +
                asking->user +
                "\" see its printers without one, or choose \"Print to File (PDF)\" in Printer "
                "setup";
        else if (!answer.answered && !asking->TimedOut())
            answer.failure = where + " did not answer (the connection broke off)";
        {
            const std::lock_guard hold(asking->lock);
            asking->connection = -1;
        }
        httpClose(http);
    }
    const std::lock_guard hold(asking->lock);
    asking->answer = std::move(answer);
    asking->done = true;
    asking->answered.notify_all();
}

// libcups asks this for a password on a thread set up by
// AskNoPasswordsOnThisThread: it gives none, so the request fails.
const char* GiveNoPassword(const char*, http_t*, const char*, const char*, void*) {
    return nullptr;
}

} // namespace

std::string PrintServerPlace(const std::string& host, int port) {
    if (!host.empty() && host.front() == '/')
        return "on this computer (" + host + ")";
    return host + ":" + std::to_string(port);
}

std::string SecondsText(std::chrono::milliseconds time) {
    if (time.count() % 1000 == 0)
        return std::to_string(time.count() / 1000) + " s";
    return std::to_string(time.count() / 1000) + "." + std::to_string(time.count() % 1000 / 100) + " s";
}

TPrintServerAnswer AskPrintServer(std::chrono::milliseconds bound, const std::vector<std::string>& printers) {
    auto asking = std::make_shared<TAsking>();
    asking->host = cupsServer();
    asking->port = ippPort();
    asking->encryption = cupsEncryption();
    asking->user = cupsUser();
    asking->printers = printers;
    asking->deadline = Clock::now() + bound;
    std::thread(Ask, asking).detach();
    std::unique_lock hold(asking->lock);
    // A little past the deadline, for the thread that gives up at its next look.
    asking->answered.wait_until(hold, asking->deadline + std::chrono::milliseconds(200),
                                [&asking] { return asking->done; });
    if (asking->done && (asking->answer.answered || !asking->answer.failure.empty()))
        return asking->answer;
    asking->cancelled.store(1);
    if (asking->connection >= 0)
        shutdown(asking->connection, SHUT_RDWR);
    return {.late = true,
            .failure = "the print server " + PrintServerPlace(asking->host, asking->port) +
                       " did not answer within " + SecondsText(bound)};
}

void AskNoPasswordsOnThisThread() {
    cupsSetPasswordCB2(GiveNoPassword, nullptr);
}

// The server is put back as cupsServer gives it: a host, with the port apart;
// an IPv6 address without its brackets would be read with a port in it.
TNoPrintServer::TNoPrintServer() : FServer(cupsServer()), FPort(ippPort()) {
    cupsSetServer(NowhereServer);
}

TNoPrintServer::~TNoPrintServer() {
    const bool bareIpv6 =
        FServer.find(':') != std::string::npos && !FServer.starts_with('/') && !FServer.starts_with('[');
    cupsSetServer((bareIpv6 ? "[" + FServer + "]" : FServer).c_str());
    ippSetPort(FPort);
}

} // namespace qn
