#include "tests/support/cups/StallingNameService.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <stdexcept>

namespace qn::test {
namespace {

void WriteText(const std::string& path, const std::string& text, std::ios::openmode mode = std::ios::trunc) {
    std::ofstream file(path, std::ios::out | mode);
    file << text;
    if (!file.flush())
        throw std::runtime_error("the name service's file " + path + " cannot be written");
}

} // namespace

TStallingNameService::TStallingNameService() {
    // A loopback address that no one else uses: tried until one is free.
    std::random_device random;
    for (int attempt = 0; attempt < 20 && FSocket < 0; ++attempt) {
        const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            throw std::runtime_error(std::string("no socket for the name service: ") + std::strerror(errno));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(53);
        address.sin_addr.s_addr =
            htonl((127u << 24) | (std::uniform_int_distribution<unsigned>(1, 0xfffffe)(random)));
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
            FSocket = fd;
            char text[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &address.sin_addr, text, sizeof(text));
            FAddress = text;
        } else {
            close(fd);
        }
    }
    if (FSocket < 0)
        throw std::runtime_error(std::string("the name service cannot listen on port 53: ") +
                                 std::strerror(errno));
    char folder[] = "/dev/shm/quillnest-names-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        throw std::runtime_error(std::string("no folder for the name service: ") + std::strerror(errno));
    FFolder = folder;
    WriteText(FFolder + "/resolv.conf", "nameserver " + FAddress + "\noptions timeout:30 attempts:5\n");
    WriteText(FFolder + "/hosts", "127.0.0.1 localhost\n::1 localhost\n");
}

TStallingNameService::~TStallingNameService() {
    close(FSocket);
    unlink((FFolder + "/resolv.conf").c_str());
    unlink((FFolder + "/hosts").c_str());
    rmdir(FFolder.c_str());
}

void TStallingNameService::AddHost(const std::string& name, const std::string& address) {
    WriteText(FFolder + "/hosts", address + " " + name + "\n", std::ios::app);
}

bool TStallingNameService::Asked() const {
    // The questions wait in the socket's queue, never read.
    int waiting = 0;
    return ioctl(FSocket, FIONREAD, &waiting) == 0 && waiting > 0;
}

std::string EnterNameServiceOf(const std::string& folder) {
    if (unshare(CLONE_NEWNS) != 0)
        return std::string("unshare: ") + std::strerror(errno);
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("making the mounts private: ") + std::strerror(errno);
    // A system without one of the files (a minimal root has no /etc/hosts)
    // gets it here alone: /etc is covered by an overlay whose upper layer
    // lies in the folder, and the file is made there, for the bind below.
    if (access("/etc/resolv.conf", F_OK) != 0 || access("/etc/hosts", F_OK) != 0) {
        const std::string upper = folder + "/etc-upper";
        const std::string work = folder + "/etc-work";
        if ((mkdir(upper.c_str(), 0700) != 0 && errno != EEXIST) ||
            (mkdir(work.c_str(), 0700) != 0 && errno != EEXIST))
            return "making the overlay's folders in " + folder + ": " + std::strerror(errno);
        const std::string layers = "lowerdir=/etc,upperdir=" + upper + ",workdir=" + work;
        if (mount("overlay", "/etc", "overlay", 0, layers.c_str()) != 0)
            return std::string("covering /etc with an overlay: ") + std::strerror(errno);
        for (const char* file : {"/etc/resolv.conf", "/etc/hosts"}) {
            const int made = open(file, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (made < 0)
                return std::string("making ") + file + ": " + std::strerror(errno);
            close(made);
        }
    }
    for (const char* file : {"resolv.conf", "hosts"}) {
        const std::string source = folder + "/" + file;
        const std::string target = std::string("/etc/") + file;
        if (mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return "binding " + source + " over " + target + ": " + std::strerror(errno);
    }
    return {};
}

} // namespace qn::test
