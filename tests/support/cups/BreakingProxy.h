#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

namespace qn::test {

// A socket between a test's program and the tests' print server that breaks a
// connection the way a network does. It listens on the loopback address (an
// ephemeral port, with a small receive buffer, so that a client writing more
// than the proxy takes blocks in its write) and passes each connection on to
// the server's local socket, both ways, unchanged.
//
// Armed with a fault and a count of bytes, the first connection on which the
// client sends more than that many bytes meets the fault there, once; every
// other connection, before and after, passes unharmed (the program's small
// requests, and the connection it opens to clean up after the fault):
//   Reset  stops reading for a moment, so that the client is caught in its
//          write, then resets the connection;
//   Drop   passes nothing more to the server yet takes whatever the client
//          still sends, so its writes all succeed, then closes both sides
//          once the client has fallen quiet, waiting for an answer;
//   Stall  passes nothing more either way and keeps the connection open.
//   HoldAnswer  passes the client's bytes whole, then holds back the
//          server's answer to the request in which they passed the count,
//          keeping the connection open (a request the server carried out,
//          whose answer never arrives).
// The proxy runs on a thread of its own; the destructor closes everything.
class TBreakingProxy {
  public:
    enum class TFault { None, Reset, Drop, Stall, HoldAnswer };

    explicit TBreakingProxy(std::string serverSocket);
    ~TBreakingProxy();
    TBreakingProxy(const TBreakingProxy&) = delete;
    TBreakingProxy& operator=(const TBreakingProxy&) = delete;

    void Arm(TFault fault, std::size_t bytes);
    // Whether the armed fault has happened.
    bool Fired() const { return FFired.load(); }
    // The proxy's address for libcups ("127.0.0.1:port").
    std::string Address() const;
    int Port() const { return FPort; }

  private:
    struct TConnection;
    void Run();

    std::string FServerSocket;
    int FListener = -1;
    int FPort = 0;
    int FWake[2] = {-1, -1};
    std::mutex FLock; // guards the armed fault
    TFault FFault = TFault::None;
    std::size_t FBytes = 0;
    std::atomic<bool> FFired{false};
    std::thread FThread;
};

} // namespace qn::test
