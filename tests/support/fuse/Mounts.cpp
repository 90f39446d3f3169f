#include "tests/support/fuse/Mounts.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/mount.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace qn::test {
namespace {

constexpr long FuseMagic = 0x65735546;

std::string NewFolder(const char* kind) {
    std::string pattern = std::string("/tmp/quillnest-") + kind + "-XXXXXX";
    return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

bool IsFuse(const std::string& path) {
    struct statfs fileSystem {};
    return statfs(path.c_str(), &fileSystem) == 0 && long(fileSystem.f_type) == FuseMagic;
}

// Waits at most timeout for the child to end; true when it has.
bool Reaped(pid_t pid, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace

TTmpfsMount::TTmpfsMount() {
    const std::string folder = NewFolder("medium");
    if (folder.empty() ||
        mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=4m,mode=0755") != 0) {
        FError = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
        if (!folder.empty())
            rmdir(folder.c_str());
        return;
    }
    FPath = folder;
}

TTmpfsMount::~TTmpfsMount() {
    if (FPath.empty())
        return;
    umount2(FPath.c_str(), MNT_DETACH);
    rmdir(FPath.c_str());
}

TFaultyMount::TFaultyMount(const std::vector<std::string>& options)
    : FBacking(NewFolder("backing")), FMountPoint(NewFolder("faulty")) {
    std::vector<std::string> arguments = {QN_FAULTY_FILE_SYSTEM, FBacking, FMountPoint};
    arguments.insert(arguments.end(), options.begin(), options.end());
    FPid = fork();
    if (FPid == 0) {
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (FPid > 0 && !IsFuse(FMountPoint) && std::chrono::steady_clock::now() < end) {
        if (waitpid(FPid, nullptr, WNOHANG) == FPid) {
            FPid = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (IsFuse(FMountPoint))
        FPath = FMountPoint;
    else
        FError = "the faulty file system did not mount on " + FMountPoint + " (is /dev/fuse there?)";
}

TFaultyMount::~TFaultyMount() {
    if (!FPath.empty())
        umount2(FPath.c_str(), MNT_DETACH);
    if (FPid > 0 && !Reaped(FPid, std::chrono::seconds(5))) {
        kill(FPid, SIGKILL);
        waitpid(FPid, nullptr, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(FBacking, ignored);
    rmdir(FMountPoint.c_str());
}

} // namespace qn::test
