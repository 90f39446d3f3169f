#pragma once

#include <cups/cups.h>

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "print/CupsPrinter.h"

namespace qn {

// The stop of one connection, for any thread: its socket is shut down, so
// that a read or write in progress on it ends at once, and libcups' connect
// ends on the flag. The socket is watched through a descriptor of its own,
// whose number no other file can take while it is watched; the link connects
// again on a new socket (libcups asks it to within its calls), which Watch
// then follows.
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
    // How many bytes the server sent on every socket watched so far, until
    // the stop; none where that is not known (a local socket: only TCP
    // counts them).
    std::optional<unsigned long long> Received() const;

  private:
    static_assert(sizeof(std::atomic<int>) == sizeof(int) && std::atomic<int>::is_always_lock_free);
    std::atomic<int> FStopped{0};
    mutable std::mutex FLock; // guards the rest
    int FSocket = -1;
    ino_t FInode = 0;
    // On the sockets watched before this one, and on this one too once stopped.
    std::optional<unsigned long long> FReceivedBefore = 0;
};

// Raised when a link cannot be made: the server's name cannot be looked up,
// nothing answers at its address, or the deadline or the person's cancel came
// first (Late).
class ELinkNotMade : public Exception {
  public:
    ELinkNotMade(std::string message, bool late) : Exception(std::move(message)), FLate(late) {}
    bool Late() const { return FLate; }

  private:
    bool FLate;
};

// One connection to the print server that ends by its deadline however the
// server answers, from the lookup of its name to its last byte: the name is
// looked up on a thread of its own (a name service may not answer for long),
// which the link waits for no longer than its deadline; the connect ends on
// the deadline; and a watchdog thread shuts the connection down then, so that
// a server that answers a few bytes at a time is stopped too. A link made
// with the job's control is stopped by the person's cancel too; one made
// without is not (a clean-up, which the cancel needs done, or the window's
// own question). Before each exchange the program looks at Stopped() and
// calls Exchange().
//
// Every connect of the link is the link's, also those that libcups makes by
// itself inside a call (CupsReconnect.h): each ends by the deadline and on
// the stop, its new socket is watched as soon as it is there, and none begins
// once the link is stopped.
//
// The deadline is read anew while the link waits: a job's clean-up ends
// earlier once the person cancels (THandOverControl::Deadline).
//
// The link owns its connection and its watchdog thread, and ends both when
// it goes; the server and the control are its maker's, and outlive it. It is
// used on one thread; only the watchdog and the control's Cancel reach it
// from others, through its stop.
class TServerLink {
  public:
    using Clock = std::chrono::steady_clock;
    using TServer = TCupsPrinter::TServer;
    using TDeadline = std::function<Clock::time_point()>;
    // The bound that ended a link, as its failure states it: "within 25 s",
    // "in the time left".
    using TBoundText = std::function<std::string()>;

    // The print server that this thread's libcups is set to use
    // ($CUPS_SERVER, the person's client.conf, or the system's), as this
    // thread's user.
    static TServer ThisThreadsServer();

    // Connects to server by deadline(); a failure by the deadline states
    // bound(); cancel: the job whose cancel stops the link (nullptr: none).
    // Raises ELinkNotMade with the cause.
    TServerLink(const TServer& server, TDeadline deadline, TBoundText bound,
                THandOverControl* cancel = nullptr);
    ~TServerLink() { End(); }
    TServerLink(const TServerLink&) = delete;
    TServerLink& operator=(const TServerLink&) = delete;

    http_t* Http() const { return FHttp; }
    // An exchange begins: the stop watches the connection's socket now, and
    // libcups waits for each piece of an answer at most the time left.
    void Exchange();
    // Whether the person cancelled (on a link of the job's) or the deadline
    // passed: no exchange begins, and one in progress was cut short.
    bool Stopped() const { return Cancelled() || TimedOut(); }
    bool Cancelled() const { return FCancel != nullptr && FCancel->Cancelled(); }
    bool TimedOut() const { return FTimedOut.load() || Clock::now() >= FDeadline(); }
    // Where the flag of the password callback is (set on the link's
    // thread): set when the server asked for a password.
    void PasswordAsked(const bool* asked) { FPasswordAsked = asked; }
    bool PasswordRefused() const { return FPasswordAsked != nullptr && *FPasswordAsked; }

    // Why the last exchange failed: the person, the time limit (the server
    // not found, not reached, silent, or too slow: it sent something on the
    // link, not all it had to), a password, a broken connection, or else
    // otherwise (the server's own refusal).
    std::string Failure(const std::string& otherwise) const;
    // Where the server is, as the person would look for it.
    std::string Where() const;

    // libcups' reconnect of http, for any thread (CupsReconnect.cpp): the
    // link's when a link holds http, else libcups' own.
    static int Reconnect(http_t* http, int msec, int* cancel);
    // A socket that libcups' connect just connected, on this thread: the
    // link that connects here watches it.
    static void Connected(int socket);

  private:
    static int KeepWaiting(http_t* http, void* data);

    // The constructor's work once the watchdog runs.
    void Connect();
    http_addrlist_t* LookUp();
    // Connects the link's connection (again) within the time left, stopped
    // by its stop; at once -1 once the link is stopped.
    int ConnectAgain();
    [[noreturn]] void NotMade(const std::string& unreachable);
    // Ends the watchdog and the connection; the control no longer sees the
    // link.
    void End();

    const TServer& FServer;
    THandOverControl* FCancel;
    TDeadline FDeadline;
    TBoundText FBound;
    const bool* FPasswordAsked = nullptr;
    bool FLookingUp = false;     // the name of the server is being looked up
    bool FAsked = false;         // a connect of the link began
    bool FConnected = false;     // a connect of the link succeeded once
    bool FConnectFailed = false; // the last connect did not
    TSocketStop FStop;
    std::atomic<bool> FTimedOut{false};
    std::mutex FWatchLock; // guards FEnded
    std::condition_variable FLinkEnded;
    bool FEnded = false;
    std::thread FWatchdog;
    http_t* FHttp = nullptr;
};

} // namespace qn
