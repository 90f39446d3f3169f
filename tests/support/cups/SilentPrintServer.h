#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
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
//                print server runs;
//   StalledOnThisComputer  the same as Stalled, on a local socket in a
//                private temporary folder, as the print server of this
//                computer that hangs.
// Closed with the object.
class TSilentPrintServer {
  public:
    enum class TKind { Stalled, Unreachable, StalledOnThisComputer };

    explicit TSilentPrintServer(TKind kind) {
        if (kind == TKind::StalledOnThisComputer) {
            ListenOnThisComputer();
            return;
        }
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
    ~TSilentPrintServer() {
        close(FSocket);
        if (!FFolder.empty()) {
            unlink(Address().c_str());
            rmdir(FFolder.c_str());
        }
    }
    TSilentPrintServer(const TSilentPrintServer&) = delete;
    TSilentPrintServer& operator=(const TSilentPrintServer&) = delete;

    // The address for libcups ("127.0.0.1:port", or the local socket's path).
    std::string Address() const {
        return FFolder.empty() ? "127.0.0.1:" + std::to_string(FPort) : FFolder + "/cups.sock";
    }
    // The server as the program's messages name it.
    std::string Place() const { return FFolder.empty() ? Address() : "on this computer (" + Address() + ")"; }

  private:
    void ListenOnThisComputer() {
        char folder[] = "/tmp/quillnest-silent-XXXXXX";
        if (mkdtemp(folder) == nullptr)
            throw std::runtime_error(std::string("the silent print server cannot be made: ") +
                                     std::strerror(errno));
        FFolder = folder;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, Address().c_str(), sizeof(address.sun_path) - 1);
        FSocket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (FSocket < 0 || bind(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            listen(FSocket, 64) != 0)
            throw std::runtime_error(std::string("the silent print server cannot be made: ") +
                                     std::strerror(errno));
    }

    int FSocket = -1;
    int FPort = 0;
    std::string FFolder; // of the local socket; empty on the loopback address
};

} // namespace qn::test
