#pragma once

#include <cups/cups.h>

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "print/CupsPrinter.h"

namespace qn {

// The stop of one connection, for any thread: its socket is shut down, so
// that a read or write in progress on it ends at once, and libcups' connect
// ends on the flag. The socket is watched through a descriptor of its own,
// whose number no other file can take while it is watched; libcups may open
// a new socket for the connection (it reconnects on some failures), which
// Watch then follows.
class TSocketStop final : public IServerStop {
  public:
    TSocketStop() = default;
    ~TSocketStop();
    TSocketStop(const TSocketStop&) = delete;
    TSocketStop& operator=(const TSocketStop&) = delete;

    void Stop() override;
    bool Stopped() const { return FStopped.load() != 0; }
    // libcups' connect reads its cancel flag as a plain int while another
    // thread may set it; the atomic int is that int.
    int* Flag() { return reinterpret_cast<int*>(&FStopped); }

    // Watches the connection's socket now (-1: none).
    void Watch(int socket);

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
// libcups asks KeepWaiting every tenth of a second, and a stopped link says
// no.
//
// The link owns its connection and its watchdog thread, and ends both when
// it goes; the server and the control are its maker's, and outlive it. It is
// used on one thread (the hand-over's); only the watchdog and the control's
// Cancel reach it from others, through its stop.
class TServerLink {
  public:
    using Clock = std::chrono::steady_clock;

    // Raises qn::Exception when the server cannot be reached (or the link
    // was stopped first). A cancellable link's deadline runs from start (the
    // hand-over's), over the control's time limit; a clean-up's from now,
    // over the control's time limit or ten seconds, whichever is shorter.
    TServerLink(const TCupsPrinter::TServer& server, THandOverControl& control, bool cancellable,
                Clock::time_point start = Clock::now());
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
    // Where the flag of the password callback is (set on the link's
    // thread): set when the server asked for a password.
    void PasswordAsked(const bool* asked) { FPasswordAsked = asked; }
    bool PasswordRefused() const { return FPasswordAsked != nullptr && *FPasswordAsked; }

    // Why the last exchange failed: the person, the time limit, a password,
    // a broken connection, or else otherwise (the server's own refusal).
    std::string Failure(const std::string& otherwise) const;
    // Where the server is, as the person would look for it.
    std::string Where() const;

  private:
    static int KeepWaiting(http_t* http, void* data);

    // Ends the watchdog and the connection; the control no longer sees the
    // link.
    void End();

    const TCupsPrinter::TServer& FServer;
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

} // namespace qn
