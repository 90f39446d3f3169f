#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace qn::test {

// A print server that never answers, on the loopback address (an ephemeral
// port), for libcups ($CUPS_SERVER, cupsSetServer) to be pointed at:
//   Stalled      takes every connection (the kernel completes it; the socket
//                listens and never accepts) and never reads or answers, as a
//                print server that hangs does;
//   Unreachable  keeps its port and refuses every connection, as where no
//                print server runs.
// Closed with the object.
class TSilentPrintServer {
  public:
    enum class TKind { Stalled, Unreachable };

    explicit TSilentPrintServer(TKind kind) {
        FSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (FSocket < 0 || bind(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            (kind == TKind::Stalled && listen(FSocket, 64) != 0) ||
            getsockname(FSocket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            const std::string why = std::strerror(errno);
            if (FSocket >= 0)
                close(FSocket);
            throw std::runtime_error("the silent print server cannot be made: " + why);
        }
        FPort = ntohs(address.sin_port);
    }
    ~TSilentPrintServer() { close(FSocket); }
    TSilentPrintServer(const TSilentPrintServer&) = delete;
    TSilentPrintServer& operator=(const TSilentPrintServer&) = delete;

    // The address for libcups ("127.0.0.1:port").
    std::string Address() const { return "127.0.0.1:" + std::to_string(FPort); }

  private:
    int FSocket = -1;
    int FPort = 0;
};

} // namespace qn::test
