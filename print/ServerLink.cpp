#include "print/ServerLink.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "print/PrintServerProbe.h"

namespace qn {
namespace {

// How often libcups, waiting on a silent server, asks whether to go on.
constexpr double PollSeconds = 0.1;

// How long the program may spend cleaning up after a failed job (asking the
// server about it, cancelling it), on a connection of its own: the person
// may be waiting for the window to close.
constexpr std::chrono::milliseconds CleanUpTime{10000};

} // namespace

TSocketStop::~TSocketStop() {
    if (FSocket >= 0)
        close(FSocket);
}

void TSocketStop::Stop() {
    const std::lock_guard lock(FLock);
    FStopped.store(1);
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
    if (FSocket >= 0)
        close(FSocket);
    FSocket = fcntl(socket, F_DUPFD_CLOEXEC, 0);
    FInode = status.st_ino;
    if (FSocket >= 0 && Stopped())
        shutdown(FSocket, SHUT_RDWR);
}

TServerLink::TServerLink(const TCupsPrinter::TServer& server, THandOverControl& control, bool cancellable,
                         Clock::time_point start)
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
            throw Exception(!why.empty() ? why : "the print server " + Where() + " cannot be reached");
        }
        Exchange();
        return;
    }
    End();
    throw Exception("the print server " + Where() + " cannot be reached");
}

std::string TServerLink::Failure(const std::string& otherwise) const {
    if (Cancelled())
        return "printing was cancelled";
    if (TimedOut())
        return "the print server " + Where() + " did not answer within " + SecondsText(FLimit);
    if (PasswordRefused())
        return "the print server " + Where() + " asks for a password for the user \"" + FServer.user +
               "\", and this program does not send passwords: ask whoever runs the print server to let \"" +
               FServer.user +
               "\" print there without one, or choose another printer or \"Print to File (PDF)\" in Printer "
               "setup";
    if (FHttp != nullptr && httpError(FHttp) != 0)
        return "the connection to the print server broke (" + std::string(std::strerror(httpError(FHttp))) +
               ")";
    return otherwise;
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

} // namespace qn
