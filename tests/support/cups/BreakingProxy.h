#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace qn::test {

// A socket between a test's program and the tests' print server that breaks a
// connection the way a network does, or answers at the pace of a slow one. It
// listens on the loopback address (an ephemeral port, with a small receive
// buffer, so that a client writing more than the proxy takes blocks in its
// write) and passes each connection on to the server's local socket, both
// ways, unchanged but for a host name of the test's own that a request names
// (given to the server as 127.0.0.1, the one kind of name it takes there, as
// a server far away takes its own name).
//
// SetLate makes every piece of every answer of the server reach the client
// that much later (a server far away): a client that waits only for silence
// never sees one. SetAnswerDelay makes each piece that the server sends (an
// interim "100 Continue", the head of an answer, its body) reach the client
// that much after it came or after the piece before it, whichever is later:
// a server far away on a network that delays each piece on its own (a slow
// relay, a lost packet sent again), whose answers have silences of that
// length within them.
//
// Armed with a fault and a count of bytes (Arm), the first connection on
// which the client sends more than that many bytes meets the fault there,
// once; armed with a fault and an IPP operation (ArmAt), the first request of
// that operation (the nth one, counted over all connections) meets it. Every
// other connection, before and after, passes unharmed (the program's small
// requests, and the connection it opens to clean up after the fault):
//   Reset  stops reading for a moment, then resets the connection: a client
//          still writing (more than the socket buffers hold) is caught in
//          its write, one that wrote all is caught waiting for the answer;
//   Drop   passes nothing more to the server yet takes whatever the client
//          still sends, so its writes all succeed, then closes both sides
//          once the client has fallen quiet, waiting for an answer;
//   Stall  passes nothing more either way and keeps the connection open.
//   HoldAnswer  passes the client's bytes whole, then holds back the
//          server's answer to the request in which they passed the count,
//          keeping the connection open (a request the server carried out,
//          whose answer never arrives).
//   TrickleAnswer  passes the client's bytes whole; the server's answer to
//          that request (past an interim "100 Continue") and all it sends
//          after reach the client one byte at a time, every 40 ms: never
//          silent for long, and a few hundred bytes take seconds.
//   TrickleRequest  takes the client's bytes from that request on a
//          kilobyte at a time, every 25 ms (a page of 30 KB takes most of a
//          second to write); the server's answers pass.
// SetTrickle makes every answer of the server from then on, on every
// connection (the interim "100 Continue" too), reach the client a few bytes
// at a time (TrickleBytes every pace): a server never silent for long, whose
// answers take many seconds.
//
// CloseAfterAnswers makes the server close every connection after its answer
// from then on: the proxy adds "Connection: close" to each request, so that
// the server says so in its answer and closes. CloseThenDrop does the same,
// and once the first such request has passed, the proxy's address takes no
// new connection: its listener keeps a full backlog that it never accepts, so
// that a connect's SYNs go unanswered, as when the server's host stops
// answering.
//
// Armed with a job id (ArmJobId), the proxy writes that id into the next
// answer of the server that carries a job id, once: a server that makes a
// job and answers with an id no server should give. LastJobId is the job id
// (the first) of the last answer of the server that carried one, as the
// server gave it.
// The proxy runs on a thread of its own; the destructor closes everything.
class TBreakingProxy {
  public:
    // Where an armed fault lands in the program's hand-over of a wallet page
    // (a count of the client's bytes on the connection): past the requests
    // before the page (a few hundred bytes each, and some 3.5 KB in all) and
    // well inside the page (over 30 KB).
    static constexpr std::size_t InsideThePage = 6000;

    enum class TFault { None, Reset, Drop, Stall, HoldAnswer, TrickleAnswer, TrickleRequest };

    explicit TBreakingProxy(std::string serverSocket);
    ~TBreakingProxy();
    TBreakingProxy(const TBreakingProxy&) = delete;
    TBreakingProxy& operator=(const TBreakingProxy&) = delete;

    void Arm(TFault fault, std::size_t bytes);
    // The fault meets the nth request (from 1) of the IPP operation (an
    // ipp_op_t) from now on.
    void ArmAt(TFault fault, int operation, int nth = 1);
    // How late every answer reaches the client from now on (0: at once).
    void SetLate(std::chrono::milliseconds late);
    // How long each piece of an answer waits, after it came or after the
    // piece before it, from now on (0: none).
    void SetAnswerDelay(std::chrono::milliseconds delay);
    // So many bytes of an answer at a time while trickling.
    static constexpr std::size_t TrickleBytes = 8;
    // Every answer from now on trickles at that pace (0: at once again).
    void SetTrickle(std::chrono::milliseconds pace);
    void CloseAfterAnswers();
    void CloseThenDrop();
    // How many connections the server closed after an answer since either,
    // and whether new connections go unanswered.
    int ClosedAfterAnswer() const { return FClosedAfterAnswer.load(); }
    bool Dropping() const { return FDropping.load(); }
    void ArmJobId(std::int32_t id);
    // The connections that the client opens after the next `after` ones go
    // to the server on serverSocket instead (one that asks for a password,
    // say): a server that answers the first questions and then changes.
    void PassLaterConnectionsTo(std::string serverSocket, int after);
    std::int32_t LastJobId() const { return FLastJobId.load(); }
    // Whether the armed fault has happened.
    bool Fired() const { return FFired.load(); }
    // The IPP operations of the requests that passed, in order.
    std::vector<int> Operations() const;
    // The proxy's address for libcups ("127.0.0.1:port").
    std::string Address() const;
    int Port() const { return FPort; }

  private:
    struct TConnection;
    void Run();
    // The fault for a request of operation that begins now; None for none.
    TFault RequestBegins(int operation);
    // The client's bytes on their way to the server: the head of a request
    // that begins in them names the host by its address, and while
    // CloseAfterAnswers holds it gains "Connection: close" (closes: it did);
    // with CloseThenDrop, the listener drops new connections from then on.
    std::string ToServer(std::string_view bytes, bool requestBegins, bool& closes);
    // Lets the listener take no more connections: its backlog is filled
    // with connections of the proxy's own, which it never accepts.
    void StopAccepting();
    // The server socket for a connection the client opens now.
    std::string ServerForNewConnection();

    std::string FServerSocket;
    int FListener = -1;
    int FPort = 0;
    int FWake[2] = {-1, -1};
    mutable std::mutex FLock; // guards the armed fault, the lateness and the operations seen
    TFault FFault = TFault::None;
    std::size_t FBytes = 0;
    int FOperation = -1; // armed at an operation; -1 for a count of bytes
    int FNth = 1;
    std::chrono::milliseconds FLate{0};
    std::chrono::milliseconds FAnswerDelay{0};
    std::chrono::milliseconds FTricklePace{0};
    bool FClosing = false;              // CloseAfterAnswers or CloseThenDrop holds
    bool FThenDrop = false;             // CloseThenDrop holds
    std::atomic<bool> FDropping{false}; // the listener takes no connection (the proxy's thread sets it)
    std::atomic<int> FClosedAfterAnswer{0};
    std::vector<int> FFillers; // the proxy's own connections that fill the listener's backlog
    std::vector<int> FOperations;
    std::atomic<bool> FFired{false};
    std::optional<std::int32_t> FJobId; // to write into the next answer with a job id; guarded by FLock
    std::atomic<std::int32_t> FLastJobId{0};
    std::string FLaterServer; // PassLaterConnectionsTo; guarded by FLock
    int FConnectionsBeforeLater = 0;
    std::thread FThread;
};

} // namespace qn::test
