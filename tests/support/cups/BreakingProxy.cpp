#include "tests/support/cups/BreakingProxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace qn::test {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
constexpr std::size_t npos = std::string_view::npos;

// How long a reset waits for the client to be caught in its write, and how
// quiet a client must fall before a drop closes its connection.
constexpr auto ResetDelay = 300ms;
constexpr auto QuietBeforeDrop = 300ms;
// Small, so that a client writing a page is still writing when it stalls.
constexpr int ReceiveBuffer = 4096;
// A trickled answer: so many bytes at a time, so often.
constexpr std::size_t TricklePiece = 1;
constexpr auto TrickleInterval = 40ms;
// A trickled request: so many bytes taken at a time, so often.
constexpr std::size_t RequestPiece = 1024;
constexpr auto RequestInterval = 25ms;

bool SendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        data += sent;
        size -= std::size_t(sent);
    }
    return true;
}

int ConnectLocal(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0)
        return fd;
    if (fd >= 0)
        close(fd);
    return -1;
}

// Where the value of the answer's job id (an IPP integer attribute "job-id"
// of four bytes) begins, where the piece of the answer holds it whole; npos
// where it holds none.
std::size_t JobIdAt(const char* data, std::size_t size) {
    static constexpr std::string_view JobId("\x21\x00\x06job-id\x00\x04", 11);
    const std::size_t at = std::string_view(data, size).find(JobId);
    if (at == std::string_view::npos || at + JobId.size() + 4 > size)
        return std::string_view::npos;
    return at + JobId.size();
}

} // namespace

struct TBreakingProxy::TConnection {
    enum class TMode { Passing, Resetting, Dropping, Stalled, Closed };
    // A piece of an answer, due at the client at a time.
    struct TPiece {
        Clock::time_point due;
        std::string bytes;
    };
    int client = -1;
    int server = -1;
    std::size_t fromClient = 0;
    TMode mode = TMode::Passing;
    bool holdAnswer = false;                // the server's next answer stalls the connection
    Clock::time_point since = Clock::now(); // of the mode, or the client's last bytes while dropping
    std::deque<TPiece> toClient;            // the server's bytes on their way to the client
    Clock::time_point lastDue;              // of the last piece put on its way
    bool serverEnded = false;               // the server closed its side: close once toClient is sent
    bool trickleAnswer = false;             // the answers go a byte at a time
    bool trickling = false;                 // past the interim answer: trickling now
    Clock::time_point nextTrickle = Clock::now();
    bool trickleRequest = false; // the client's bytes are taken a kilobyte at a time
    Clock::time_point nextRequestRead = Clock::now();
    bool closing = false; // a request asked the server to close after its answer
    bool answered = true; // the server spoke since the client's last request began
    bool inHead = false;  // reading the head of a request, up to its IPP operation
    std::string head;     // that head so far

    void Close(bool reset) {
        if (reset) {
            const linger now{1, 0};
            setsockopt(client, SOL_SOCKET, SO_LINGER, &now, sizeof(now));
        }
        close(client);
        close(server);
        mode = TMode::Closed;
    }

    // Follows the client's bytes: the IPP operation of a request whose head
    // they complete, or -1.
    int OperationIn(std::string_view bytes) {
        if (answered && bytes.substr(0, 5) == "POST ") {
            answered = false;
            inHead = true;
            head.clear();
        }
        if (!inHead)
            return -1;
        head.append(bytes.substr(
            0, std::min<std::size_t>(bytes.size(), 65536 - std::min<std::size_t>(head.size(), 65536))));
        const std::size_t end = head.find("\r\n\r\n");
        if (end == std::string::npos)
            return -1;
        std::size_t body = end + 4;
        // A chunked body begins with the size of its first chunk.
        std::string headers = head.substr(0, end);
        for (char& c : headers)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        if (headers.find("transfer-encoding: chunked") != std::string::npos) {
            const std::size_t line = head.find("\r\n", body);
            if (line == std::string::npos)
                return -1;
            body = line + 2;
        }
        if (head.size() < body + 4)
            return -1;
        inHead = false;
        return (static_cast<unsigned char>(head[body + 2]) << 8) | static_cast<unsigned char>(head[body + 3]);
    }

    // Sends what is due to the client, at the pace of a trickle set for
    // every answer (0: none); false when the client is gone.
    bool SendDue(Clock::time_point now, std::chrono::milliseconds pace) {
        if (pace > 0ms && !trickleAnswer)
            return SendPaced(now, pace, TBreakingProxy::TrickleBytes);
        while (!toClient.empty() && toClient.front().due <= now) {
            std::string& bytes = toClient.front().bytes;
            if (trickleAnswer && !trickling) {
                // The interim answer goes at once; what follows it trickles,
                // also where the server's answer came in the same piece.
                const std::size_t interim = bytes.rfind("HTTP/1.1 100 ", 0) == 0 ? bytes.find("\r\n\r\n") : 0;
                const std::size_t passed = interim == std::string::npos ? bytes.size()
                                           : interim                    ? interim + 4
                                                                        : 0;
                if (passed > 0 && !SendAll(client, bytes.data(), passed))
                    return false;
                bytes.erase(0, passed);
                if (bytes.empty()) {
                    toClient.pop_front();
                    continue;
                }
                trickling = true;
            }
            if (!trickling) {
                if (!SendAll(client, bytes.data(), bytes.size()))
                    return false;
                toClient.pop_front();
                continue;
            }
            return SendPaced(now, TrickleInterval, TricklePiece);
        }
        return true;
    }

    // Sends a piece of so many bytes of what is due, when the pace allows.
    bool SendPaced(Clock::time_point now, std::chrono::milliseconds pace, std::size_t pieceBytes) {
        if (toClient.empty() || toClient.front().due > now || now < nextTrickle)
            return true;
        std::string& bytes = toClient.front().bytes;
        const std::size_t piece = std::min(pieceBytes, bytes.size());
        if (!SendAll(client, bytes.data(), piece))
            return false;
        bytes.erase(0, piece);
        if (bytes.empty())
            toClient.pop_front();
        nextTrickle = now + pace;
        return true;
    }

    // When this connection next has something to do on its own.
    std::optional<Clock::time_point> NextTime(std::chrono::milliseconds pace) const {
        std::optional<Clock::time_point> next;
        if (mode != TMode::Passing)
            return next;
        if (!toClient.empty())
            next =
                trickling || pace > 0ms ? std::max(toClient.front().due, nextTrickle) : toClient.front().due;
        if (trickleRequest && (!next || nextRequestRead < *next))
            next = nextRequestRead;
        return next;
    }
};

TBreakingProxy::TBreakingProxy(std::string serverSocket) : FServerSocket(std::move(serverSocket)) {
    FListener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int buffer = ReceiveBuffer;
    setsockopt(FListener, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof(buffer));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (FListener < 0 || bind(FListener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(FListener, 16) != 0 ||
        getsockname(FListener, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        pipe2(FWake, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("the proxy cannot listen: ") + std::strerror(errno));
    FPort = ntohs(address.sin_port);
    FThread = std::thread(&TBreakingProxy::Run, this);
}

TBreakingProxy::~TBreakingProxy() {
    if (FThread.joinable()) {
        const char stop = 0;
        (void)!write(FWake[1], &stop, 1);
        FThread.join();
    }
    for (int fd : {FListener, FWake[0], FWake[1]})
        if (fd >= 0)
            close(fd);
    for (int fd : FFillers)
        close(fd);
}

void TBreakingProxy::Arm(TFault fault, std::size_t bytes) {
    const std::lock_guard lock(FLock);
    FFault = fault;
    FBytes = bytes;
    FOperation = -1;
    FFired = false;
}

void TBreakingProxy::ArmAt(TFault fault, int operation, int nth) {
    const std::lock_guard lock(FLock);
    FFault = fault;
    FOperation = operation;
    FNth = nth;
    FFired = false;
}

void TBreakingProxy::SetLate(std::chrono::milliseconds late) {
    const std::lock_guard lock(FLock);
    FLate = late;
}

void TBreakingProxy::SetAnswerDelay(std::chrono::milliseconds delay) {
    const std::lock_guard lock(FLock);
    FAnswerDelay = delay;
}

std::vector<int> TBreakingProxy::Operations() const {
    const std::lock_guard lock(FLock);
    return FOperations;
}

void TBreakingProxy::SetTrickle(std::chrono::milliseconds pace) {
    const std::lock_guard lock(FLock);
    FTricklePace = pace;
}

void TBreakingProxy::CloseAfterAnswers() {
    const std::lock_guard lock(FLock);
    FClosing = true;
}

void TBreakingProxy::CloseThenDrop() {
    const std::lock_guard lock(FLock);
    FClosing = true;
    FThenDrop = true;
}

std::string TBreakingProxy::ToServer(std::string_view bytes, bool requestBegins, bool& closes) {
    std::string passed(bytes);
    closes = false;
    if (!requestBegins)
        return passed;
    // libcups writes a request's head in one piece: its first line is here.
    const std::size_t line = passed.find("\r\n");
    if (line == std::string::npos)
        return passed;
    // The server behind the proxy takes, on its local socket, requests for
    // the loopback address alone (localhost, 127.0.0.1), as a server far away
    // takes those for its own name: a host name of the test's own in the
    // Host (which some libcups send as it is) is given to it as 127.0.0.1,
    // as libcups names a server reached at that address.
    const std::size_t head = passed.find("\r\n\r\n");
    const std::size_t host = passed.find("\r\nHost: ");
    if (host != std::string::npos && host < head) {
        const std::size_t value = host + std::strlen("\r\nHost: ");
        const std::size_t end = passed.find("\r\n", value);
        const std::size_t port = passed.rfind(':', end);
        const std::size_t nameEnd = port != std::string::npos && port > value ? port : end;
        const std::string name = passed.substr(value, nameEnd - value);
        in_addr address{};
        if (name != "localhost" && !name.starts_with('[') && inet_pton(AF_INET, name.c_str(), &address) != 1)
            passed.replace(value, nameEnd - value, "127.0.0.1");
    }
    bool thenDrop = false;
    {
        const std::lock_guard lock(FLock);
        if (!FClosing)
            return passed;
        thenDrop = FThenDrop;
    }
    passed.insert(line + 2, "Connection: close\r\n");
    closes = true;
    if (thenDrop && !FDropping.exchange(true))
        StopAccepting();
    return passed;
}

// The kernel completes connections to a listener only while its backlog has
// room (one connection for a backlog of 0); past that, it drops their SYNs.
// Connections of the proxy's own fill it until one is left waiting.
void TBreakingProxy::StopAccepting() {
    listen(FListener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(std::uint16_t(FPort));
    for (int i = 0; i < 8; ++i) {
        const int filler = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (filler < 0)
            return;
        FFillers.push_back(filler);
        connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        pollfd connected{filler, POLLOUT, 0};
        if (poll(&connected, 1, 200) == 0)
            return; // its SYN goes unanswered: the backlog is full
    }
}

void TBreakingProxy::ArmJobId(std::int32_t id) {
    const std::lock_guard lock(FLock);
    FJobId = id;
}

void TBreakingProxy::PassLaterConnectionsTo(std::string serverSocket, int after) {
    const std::lock_guard lock(FLock);
    FLaterServer = std::move(serverSocket);
    FConnectionsBeforeLater = after;
}

std::string TBreakingProxy::ServerForNewConnection() {
    const std::lock_guard lock(FLock);
    if (FLaterServer.empty())
        return FServerSocket;
    if (FConnectionsBeforeLater > 0) {
        --FConnectionsBeforeLater;
        return FServerSocket;
    }
    return FLaterServer;
}

std::string TBreakingProxy::Address() const {
    return "127.0.0.1:" + std::to_string(FPort);
}

TBreakingProxy::TFault TBreakingProxy::RequestBegins(int operation) {
    const std::lock_guard lock(FLock);
    FOperations.push_back(operation);
    if (FFired || FFault == TFault::None || operation != FOperation || --FNth > 0)
        return TFault::None;
    FFired = true;
    return FFault;
}

// One poll loop over the listener and every connection, waking at least every
// 50 ms for the timed faults, and whenever a late or trickled answer is due.
void TBreakingProxy::Run() {
    using TMode = TConnection::TMode;
    std::vector<TConnection> connections;
    std::vector<char> buffer(16384);
    for (;;) {
        const Clock::time_point now = Clock::now();
        std::chrono::milliseconds late;
        std::chrono::milliseconds answerDelay;
        std::chrono::milliseconds pace;
        {
            const std::lock_guard lock(FLock);
            late = FLate;
            answerDelay = FAnswerDelay;
            pace = FTricklePace;
        }
        std::vector<pollfd> polled{{FWake[0], POLLIN, 0}, {FDropping ? -1 : FListener, POLLIN, 0}};
        auto wait = std::chrono::milliseconds(50);
        for (const TConnection& connection : connections) {
            const bool passing = connection.mode == TMode::Passing;
            const bool dropping = connection.mode == TMode::Dropping;
            const bool takes = !connection.trickleRequest || connection.nextRequestRead <= now;
            polled.push_back({(passing && takes) || dropping ? connection.client : -1, POLLIN, 0});
            polled.push_back({passing && !connection.serverEnded ? connection.server : -1, POLLIN, 0});
            if (const auto next = connection.NextTime(pace))
                wait = std::min(wait, std::max(std::chrono::milliseconds(0),
                                               std::chrono::ceil<std::chrono::milliseconds>(*next - now)));
        }
        if (poll(polled.data(), polled.size(), int(wait.count())) < 0 && errno != EINTR)
            break;
        if (polled[0].revents != 0)
            break;
        // Only the connections polled have events; a new one joins after them.
        const std::size_t polledConnections = connections.size();
        if (polled[1].revents & POLLIN) {
            const int client = accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC);
            const int server = client >= 0 ? ConnectLocal(ServerForNewConnection()) : -1;
            if (server >= 0) {
                // A trickle's small pieces go out one by one.
                const int noDelay = 1;
                setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof(noDelay));
                connections.emplace_back();
                connections.back().client = client;
                connections.back().server = server;
            } else if (client >= 0)
                close(client);
        }
        for (std::size_t i = 0; i < polledConnections; ++i) {
            TConnection& connection = connections[i];
            const short fromClient = polled[2 + 2 * i].revents;
            const short fromServer = polled[3 + 2 * i].revents;
            if (fromClient != 0 && connection.mode != TMode::Closed) {
                const std::size_t most = connection.trickleRequest ? RequestPiece : buffer.size();
                const ssize_t length = read(connection.client, buffer.data(), most);
                if (length <= 0) {
                    connection.Close(false);
                } else if (connection.mode == TMode::Dropping) {
                    connection.since = Clock::now();
                } else {
                    std::size_t passed = std::size_t(length);
                    if (connection.trickleRequest)
                        connection.nextRequestRead = Clock::now() + RequestInterval;
                    const bool requestBegins =
                        connection.answered &&
                        (std::string_view(buffer.data(), passed).starts_with("POST ") ||
                         std::string_view(buffer.data(), passed).starts_with("GET "));
                    const int operation = connection.OperationIn(std::string_view(buffer.data(), passed));
                    const TFault atRequest = operation >= 0 ? RequestBegins(operation) : TFault::None;
                    if (atRequest == TFault::HoldAnswer)
                        connection.holdAnswer = true;
                    else if (atRequest == TFault::TrickleAnswer)
                        connection.trickleAnswer = true;
                    else if (atRequest == TFault::TrickleRequest)
                        connection.trickleRequest = true;
                    else if (atRequest != TFault::None) {
                        connection.mode = atRequest == TFault::Reset  ? TMode::Resetting
                                          : atRequest == TFault::Drop ? TMode::Dropping
                                                                      : TMode::Stalled;
                        connection.since = Clock::now();
                    }
                    {
                        const std::lock_guard lock(FLock);
                        if (FOperation >= 0) {
                            // armed at an operation: no count of bytes
                        } else if (!FFired && FFault == TFault::HoldAnswer &&
                                   connection.fromClient + passed > FBytes) {
                            FFired = true;
                            connection.holdAnswer = true;
                        } else if (!FFired && FFault != TFault::None &&
                                   connection.fromClient + passed > FBytes) {
                            passed = FBytes - connection.fromClient;
                            FFired = true;
                            connection.mode = FFault == TFault::Reset  ? TMode::Resetting
                                              : FFault == TFault::Drop ? TMode::Dropping
                                                                       : TMode::Stalled;
                            connection.since = Clock::now();
                        }
                    }
                    connection.fromClient += passed;
                    bool closes = false;
                    const std::string toServer =
                        ToServer(std::string_view(buffer.data(), passed), requestBegins, closes);
                    connection.closing = connection.closing || closes;
                    if (!SendAll(connection.server, toServer.data(), toServer.size()))
                        connection.Close(false);
                }
            }
            if (fromServer != 0 && connection.mode == TMode::Passing && connection.holdAnswer) {
                connection.mode = TMode::Stalled;
            } else if (fromServer != 0 && connection.mode == TMode::Passing) {
                const ssize_t length = read(connection.server, buffer.data(), buffer.size());
                if (length <= 0) {
                    connection.serverEnded = true;
                    if (connection.closing)
                        ++FClosedAfterAnswer;
                } else {
                    const std::size_t jobId = JobIdAt(buffer.data(), std::size_t(length));
                    if (jobId != npos) {
                        auto* value = reinterpret_cast<unsigned char*>(buffer.data() + jobId);
                        FLastJobId =
                            std::int32_t(std::uint32_t(value[0]) << 24 | std::uint32_t(value[1]) << 16 |
                                         std::uint32_t(value[2]) << 8 | value[3]);
                        const std::lock_guard lock(FLock);
                        for (int i = 0; FJobId && i < 4; ++i)
                            value[i] = (unsigned char)(std::uint32_t(*FJobId) >> (24 - 8 * i));
                        FJobId.reset();
                    }
                    connection.answered = true;
                    const Clock::time_point came = Clock::now();
                    const Clock::time_point due =
                        std::max(came + late, std::max(came, connection.lastDue) + answerDelay);
                    connection.lastDue = due;
                    connection.toClient.push_back({due, std::string(buffer.data(), std::size_t(length))});
                }
            }
            if (connection.mode == TMode::Passing) {
                if (!connection.SendDue(Clock::now(), pace))
                    connection.Close(false);
                else if (connection.serverEnded && connection.toClient.empty())
                    connection.Close(false);
            }
            const auto quiet = Clock::now() - connection.since;
            if (connection.mode == TMode::Resetting && quiet >= ResetDelay)
                connection.Close(true);
            if (connection.mode == TMode::Dropping && quiet >= QuietBeforeDrop)
                connection.Close(false);
        }
        std::erase_if(connections, [](const TConnection& c) { return c.mode == TMode::Closed; });
    }
    for (TConnection& connection : connections)
        if (connection.mode != TMode::Closed)
            connection.Close(false);
}

} // namespace qn::test
