#include "print/PrintServerProbe.h"

#include <cups/cups.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace qn {
namespace {

using Clock = std::chrono::steady_clock;

// How often a wait of the asking thread looks at its deadline.
constexpr double PollSeconds = 0.1;

// A path no socket can have: /dev/null is a device, never a folder.
constexpr const char* NowhereServer = "/dev/null/no-print-server";

// libcups reads its connection's cancel flag as a plain int while another
// thread may set it; the atomic int is that int.
static_assert(sizeof(std::atomic<int>) == sizeof(int) && std::atomic<int>::is_always_lock_free);

// One question to the server, shared by the caller and the asking thread,
// which may outlive the caller's wait.
struct TAsking {
    std::string host;
    int port = 0;
    http_encryption_t encryption = HTTP_ENCRYPTION_IF_REQUESTED;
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

int KeepWaiting(http_t*, void* data) {
    return static_cast<TAsking*>(data)->TimedOut() ? 0 : 1;
}

// The HTTP status of the server's answer to a CUPS-Get-Default request, or
// HTTP_STATUS_ERROR without one. Sent and read with libcups' plain HTTP calls:
// its request calls would answer a demand for a password by asking for one.
http_status_t AskForTheDefault(http_t* http, const TAsking& asking) {
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-name");
    httpClearFields(http);
    httpSetField(http, HTTP_FIELD_CONTENT_TYPE, "application/ipp");
    httpSetLength(http, ippLength(request));
    bool sent = httpPost(http, "/") == 0;
    for (ipp_state_t state = IPP_STATE_IDLE; sent && state != IPP_STATE_DATA;) {
        state = ippWrite(http, request);
        sent = state != IPP_STATE_ERROR;
    }
    ippDelete(request);
    if (!sent)
        return HTTP_STATUS_ERROR;
    http_status_t status = HTTP_STATUS_CONTINUE;
    while (status == HTTP_STATUS_CONTINUE && !asking.TimedOut())
        status = httpUpdate(http);
    return status == HTTP_STATUS_CONTINUE ? HTTP_STATUS_ERROR : status;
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
        httpSetTimeout(http, PollSeconds, KeepWaiting, asking.get());
        answer.answered = AskForTheDefault(http, *asking) != HTTP_STATUS_ERROR;
        if (!answer.answered && !asking->TimedOut())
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

TPrintServerAnswer AskPrintServer(std::chrono::milliseconds bound) {
    auto asking = std::make_shared<TAsking>();
    asking->host = cupsServer();
    asking->port = ippPort();
    asking->encryption = cupsEncryption();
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
    return {false, true,
            "the print server " + PrintServerPlace(asking->host, asking->port) + " did not answer within " +
                SecondsText(bound)};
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
