#include "print/ServerLink.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "print/CupsReconnect.h"
#include "print/PrintServerProbe.h"

namespace qn {
namespace {

using Clock = TServerLink::Clock;
using namespace std::chrono_literals;

// How often a wait of the link's own (the watchdog's, the one for the name
// lookup) looks at its deadline, which a cancel may bring nearer, and at the
// person's cancel.
constexpr auto LookInterval = 100ms;

std::chrono::milliseconds Left(Clock::time_point deadline) {
    return std::max(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()), 0ms);
}

// Whether the host needs no name service: a local socket, or an address.
bool NeedsNoLookUp(const std::string& host) {
    unsigned char address[sizeof(in6_addr)];
    return host.starts_with('/') || inet_pton(AF_INET, host.c_str(), address) == 1 ||
           inet_pton(AF_INET6, host.c_str(), address) == 1;
}

// A lookup of a server's name, shared by the link that waits for it and
// the thread that looks it up, which may outlive the link's wait.
struct TLookUp {
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    bool abandoned = false;               // the link no longer waits: the thread frees the list
    http_addrlist_t* addresses = nullptr; // the lookup's; nullptr for none
};

// The connections that links hold, for libcups' reconnects from any thread.
std::mutex RoutesLock;
std::vector<std::pair<http_t*, TServerLink*>> Routes; // guarded by RoutesLock

// The link whose connect runs on this thread, for the socket it connects.
thread_local TSocketStop* ConnectingStop = nullptr;

// The kernel's TCP_INFO up to the bytes received (Linux 4.1 on): glibc's
// tcp_info ends before them, and <linux/tcp.h> clashes with the
// <netinet/tcp.h> that libcups' header includes. The kernel only ever appends
// to it.
struct TTcpInfo {
    tcp_info glibcs;
    std::uint64_t pacingRate;
    std::uint64_t maxPacingRate;
    std::uint64_t bytesAcked;
    std::uint64_t bytesReceived;
};
static_assert(offsetof(TTcpInfo, pacingRate) == 104, "the kernel's layout of struct tcp_info");

// The bytes that the server sent on a TCP socket; none for another socket.
// The kernel counts the server's closing of the connection (its FIN) as one
// more: the count is taken before the program shuts its side down, after
// which the server's closing shows no more in the socket's state.
std::optional<unsigned long long> ReceivedOn(int socket) {
    TTcpInfo info{};
    socklen_t length = sizeof(info);
    if (getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &length) != 0 || length < sizeof(info))
        return std::nullopt;
    const int state = info.glibcs.tcpi_state;
    const bool closedByServer =
        state == TCP_CLOSE_WAIT || state == TCP_LAST_ACK || state == TCP_CLOSING || state == TCP_TIME_WAIT;
    return info.bytesReceived - (closedByServer && info.bytesReceived > 0 ? 1 : 0);
}

// Counts of bytes added; none when either is not known.
std::optional<unsigned long long> Sum(std::optional<unsigned long long> one,
                                      std::optional<unsigned long long> other) {
    return one && other ? std::optional(*one + *other) : std::nullopt;
}

} // namespace

TSocketStop::~TSocketStop() {
    if (FSocket >= 0)
        close(FSocket);
}

void TSocketStop::Stop() {
    const std::lock_guard lock(FLock);
    if (FStopped.exchange(1) == 0 && FSocket >= 0)
        FReceivedBefore = Sum(FReceivedBefore, ReceivedOn(FSocket));
    if (FSocket >= 0)
        shutdown(FSocket, SHUT_RDWR);
}

void TSocketStop::Watch(int socket) {
    struct stat status{};
    if (socket < 0 || fstat(socket, &status) != 0)
        return;
    const std::lock_guard lock(FLock);
    if (FSocket >= 0 && status.st_ino == FInode)
        return;
    if (FSocket >= 0 && !Stopped())
        FReceivedBefore = Sum(FReceivedBefore, ReceivedOn(FSocket));
    if (FSocket >= 0)
        close(FSocket);
    FSocket = fcntl(socket, F_DUPFD_CLOEXEC, 0);
    FInode = status.st_ino;
    if (FSocket >= 0 && Stopped())
        shutdown(FSocket, SHUT_RDWR);
}

std::optional<unsigned long long> TSocketStop::Received() const {
    const std::lock_guard lock(FLock);
    if (FSocket < 0 || Stopped())
        return FReceivedBefore;
    return Sum(FReceivedBefore, ReceivedOn(FSocket));
}

TServerLink::TServer TServerLink::ThisThreadsServer() {
    return {cupsServer(), ippPort(), int(cupsEncryption()), cupsUser()};
}

TServerLink::TServerLink(const TServer& server, TDeadline deadline, TBoundText bound,
                         THandOverControl* cancel)
    : FServer(server), FCancel(cancel), FDeadline(std::move(deadline)), FBound(std::move(bound)) {
    FWatchdog = std::thread([this] {
        std::unique_lock lock(FWatchLock);
        while (!FEnded) {
            const Clock::time_point end = FDeadline();
            if (Clock::now() >= end) {
                FTimedOut.store(true);
                FStop.Stop();
                return;
            }
            FLinkEnded.wait_until(lock, std::min(end, Clock::now() + LookInterval));
        }
    });
    pthread_setname_np(FWatchdog.native_handle(), "print-deadline");
    try {
        Connect();
    } catch (...) {
        End(); // the watchdog runs: it is ended before the link goes
        throw;
    }
}

void TServerLink::Connect() {
    if (FCancel != nullptr)
        FCancel->Watch(&FStop);
    http_addrlist_t* addresses = LookUp();
    // The connection is made without connecting, then connected within the
    // time left, so that it waits on the server only through the stop and
    // KeepWaiting.
    FHttp = httpConnect2(FServer.host.c_str(), FServer.port, addresses, AF_UNSPEC,
                         http_encryption_t(FServer.encryption), 1, 0, nullptr);
    httpAddrFreeList(addresses);
    if (FHttp == nullptr)
        NotMade("the print server " + Where() + " cannot be reached");
    {
        const std::lock_guard lock(RoutesLock);
        Routes.emplace_back(FHttp, this);
    }
    const auto left = Left(FDeadline());
    httpSetTimeout(FHttp, std::max(std::chrono::duration<double>(left).count(), 0.1), KeepWaiting, this);
    if (ConnectAgain() != 0)
        NotMade("the print server " + Where() + " cannot be reached");
    Exchange();
}

int TServerLink::ConnectAgain() {
    const auto left = Left(FDeadline());
    if (Stopped() || left <= 0ms)
        return -1;
    FAsked = true;
    ConnectingStop = &FStop;
    const int connected = LibcupsReconnect(FHttp, int(std::max<long long>(left.count(), 1)), FStop.Flag());
    ConnectingStop = nullptr;
    FStop.Watch(httpGetFd(FHttp));
    FConnectFailed = connected != 0;
    FConnected = FConnected || connected == 0;
    return connected;
}

// A link's connection is connected again within the link's bounds, not
// libcups' (its own 30 s, and no cancel).
int TServerLink::Reconnect(http_t* http, int msec, int* cancel) {
    TServerLink* link = nullptr;
    {
        const std::lock_guard lock(RoutesLock);
        const auto route = std::find_if(Routes.begin(), Routes.end(),
                                        [http](const auto& held) { return held.first == http; });
        if (route != Routes.end())
            link = route->second;
    }
    return link != nullptr ? link->ConnectAgain() : LibcupsReconnect(http, msec, cancel);
}

void TServerLink::Connected(int socket) {
    if (ConnectingStop != nullptr)
        ConnectingStop->Watch(socket);
}

// The name is looked up on a thread of its own, which the link waits for
// until its deadline or the cancel; a server that needs no lookup is looked
// up here.
http_addrlist_t* TServerLink::LookUp() {
    const std::string service = std::to_string(FServer.port);
    if (NeedsNoLookUp(FServer.host)) {
        http_addrlist_t* addresses = httpAddrGetList(FServer.host.c_str(), AF_UNSPEC, service.c_str());
        if (addresses == nullptr)
            NotMade("the print server " + Where() + " cannot be reached");
        return addresses;
    }
    auto lookUp = std::make_shared<TLookUp>();
    std::thread looking([lookUp, host = FServer.host, service] {
        http_addrlist_t* addresses = httpAddrGetList(host.c_str(), AF_UNSPEC, service.c_str());
        const std::lock_guard hold(lookUp->lock);
        if (lookUp->abandoned)
            httpAddrFreeList(addresses);
        else
            lookUp->addresses = addresses;
        lookUp->done = true;
        lookUp->ended.notify_all();
    });
    pthread_setname_np(looking.native_handle(), "print-lookup");
    looking.detach();
    std::unique_lock hold(lookUp->lock);
    FLookingUp = true;
    while (!lookUp->done && !Stopped())
        lookUp->ended.wait_for(hold, LookInterval);
    if (!lookUp->done) {
        lookUp->abandoned = true;
        hold.unlock();
        NotMade(Failure({}));
    }
    FLookingUp = false;
    if (lookUp->addresses == nullptr) {
        hold.unlock();
        NotMade("the print server " + Where() + " cannot be reached");
    }
    return lookUp->addresses;
}

// Every way a link is not made ends here: the person's cancel or the
// deadline where they came first, else unreachable.
void TServerLink::NotMade(const std::string& unreachable) {
    const bool late = Stopped();
    const std::string why = late ? Failure({}) : unreachable;
    // libcups keeps no trustworthy reason (a refused connection reads "Host
    // is down"): the server is named, and the person told what to check.
    throw ELinkNotMade(why, late);
}

std::string TServerLink::Failure(const std::string& otherwise) const {
    if (Cancelled())
        return "printing was cancelled";
    const std::string server = "the print server " + Where();
    if (TimedOut() && FLookingUp)
        return server + " was not found: the name service did not answer " + FBound();
    if (TimedOut() && !FAsked)
        return "no time was left to ask " + server;
    if (TimedOut() && FConnectFailed)
        return server + " could not be reached" + (FConnected ? " again " : " ") + FBound();
    if (TimedOut()) {
        const std::optional<unsigned long long> received = FStop.Received();
        if (!received)
            return server + " did not answer in full " + FBound();
        if (*received > 0)
            return server + " answered too slowly (not all of its answers came " + FBound() + ")";
        return server + " did not answer " + FBound();
    }
    if (PasswordRefused())
        return server + " asks for a password for the user \"" + FServer.user +
               "\", and this program does not send passwords: ask whoever runs the print server to let \"" +
               FServer.user +
               "\" print there without one, or choose another printer or \"Print to File (PDF)\" in Printer "
               "setup";
    if (FHttp != nullptr && httpError(FHttp) != 0)
        return "the connection to the print server broke (" + std::string(std::strerror(httpError(FHttp))) +
               ")";
    return otherwise;
}

// libcups waits as long as the connection's timeout for each piece of an
// answer, in some reads (the body of an IPP answer) without asking
// KeepWaiting: a shorter timeout fails an exchange whose answer pauses that
// long (a server far away). So it is the whole time left; the watchdog and the
// cancel end a wait sooner by shutting the socket down. A new socket that
// libcups opens within the exchange is the link's (ConnectAgain), watched as
// soon as it is connected.
void TServerLink::Exchange() {
    FStop.Watch(httpGetFd(FHttp));
    const double left = std::chrono::duration<double>(Left(FDeadline())).count();
    httpSetTimeout(FHttp, std::max(left, 0.1), KeepWaiting, this);
}

std::string TServerLink::Where() const {
    return PrintServerPlace(FServer.host, FServer.port);
}

int TServerLink::KeepWaiting(http_t* http, void* data) {
    auto* link = static_cast<TServerLink*>(data);
    link->FStop.Watch(httpGetFd(http));
    return link->Stopped() ? 0 : 1;
}

void TServerLink::End() {
    if (FCancel != nullptr)
        FCancel->Watch(nullptr);
    {
        const std::lock_guard lock(RoutesLock);
        std::erase_if(Routes, [this](const auto& held) { return held.second == this; });
    }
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

} // namespace qn
