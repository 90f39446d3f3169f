/*
 * Mounts test file systems on fresh folders under /tmp: a 4 MB tmpfs mounted directly, and the
 * faulty FUSE file system run as a forked child over a backing folder of its own. The FUSE
 * constructor polls statfs until the mount point reports the FUSE type, the child ends, or ten
 * seconds pass. On failure Path stays empty and Error joins errno or the child's captured stderr
 * with the guidance texts. Destructors detach the mount, reap or kill the child, and remove the
 * folders.
 */
#include "tests/support/fuse/Mounts.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace qn::test {
namespace {

// The f_type that statfs must report on the mount point for IsFuse to count the mount as up.
constexpr long FuseMagic = 0x65735546;

// What the file tests need to mount file systems of their own, and how to
// provide it.
const std::string RightToMount =
    "the file tests mount file systems of their own, which needs root with the right to mount "
    "(CAP_SYS_ADMIN): run the suite as root (scripts/test), on a machine or in a container that allows "
    "mounts (docker run --cap-add SYS_ADMIN, or --privileged)";
// Appended both when /dev/fuse cannot be opened and when the mount never appears.
const std::string FuseDevice =
    "the file tests' faulty file system is a FUSE file system, which needs the device /dev/fuse, read and "
    "write: load the kernel's fuse module (modprobe fuse), or give the container the device (docker run "
    "--device /dev/fuse --cap-add SYS_ADMIN, or --privileged)";

// What a file holds from its start (the errors a child wrote), without its
// last line break.
std::string Contents(int fd) {
    std::string text;
    char chunk[4096];
    // pread from offset 0 ignores the descriptor's shared position, which the child's writes leave
    // at the end.
    for (off_t at = 0;;) {
        const ssize_t got = pread(fd, chunk, sizeof chunk, at);
        // Stops at end of file (0) or on error (-1), keeping what was read so far.
        if (got <= 0)
            break;
        text.append(chunk, std::size_t(got));
        at += got;
    }
    // Strips every trailing line break: "x\n\n" gives "x".
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

std::string NewFolder(const char* kind) {
    std::string pattern = std::string("/tmp/quillnest-") + kind + "-XXXXXX";
    // mkdtemp fills in the six X's in place, so pattern becomes the created path; an empty result
    // means failure.
    return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

bool IsFuse(const std::string& path) {
    struct statfs fileSystem{};
    // Also false when statfs fails, as on an empty path.
    return statfs(path.c_str(), &fileSystem) == 0 && long(fileSystem.f_type) == FuseMagic;
}

// Waits at most timeout for the child to end; true when it has.
bool Reaped(pid_t pid, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        // With WNOHANG, waitpid returns 0 while the child runs, so this polls every 10 ms.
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
        // Built before rmdir, so errno still belongs to mkdtemp or mount.
        FError = std::string("cannot mount a tmpfs: ") + std::strerror(errno) + ": " + RightToMount + ".";
        if (!folder.empty())
            rmdir(folder.c_str());
        return;
    }
    FPath = folder;
}

TTmpfsMount::~TTmpfsMount() {
    if (FPath.empty())
        return;
    // MNT_DETACH unmounts even while files on it are still open.
    umount2(FPath.c_str(), MNT_DETACH);
    rmdir(FPath.c_str());
}

TFaultyMount::TFaultyMount(const std::vector<std::string>& options)
    : FBacking(NewFolder("backing")), FMountPoint(NewFolder("faulty")) {
    // Without the device the mount cannot start: say so, and what gives it.
    const int device = open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (device < 0) {
        FError = std::string("no usable /dev/fuse here (") + std::strerror(errno) + "): " + FuseDevice + ".";
        return;
    }
    // The device is only probed here; the child opens it itself.
    close(device);
    std::vector<std::string> arguments = {QN_FAULTY_FILE_SYSTEM, FBacking, FMountPoint};
    arguments.insert(arguments.end(), options.begin(), options.end());
    // argv points into the strings of arguments, which must outlive execv.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // What the file system says when it cannot mount goes into Error().
    const int errors = memfd_create("faulty-file-system-errors", MFD_CLOEXEC);
    FPid = fork();
    if (FPid == 0) {
        if (errors >= 0)
            dup2(errors, 2);
        execv(argv[0], argv.data());
        // Reached only if execv fails; _exit skips the parent's exit handlers in the child.
        _exit(127);
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // A failed fork leaves FPid at -1 and skips the wait. A child that exits sets FPid to -1, so
    // the destructor does not wait for it.
    while (FPid > 0 && !IsFuse(FMountPoint) && std::chrono::steady_clock::now() < end) {
        if (waitpid(FPid, nullptr, WNOHANG) == FPid) {
            FPid = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Checked once more, because the loop may end by deadline or by the child exiting.
    if (IsFuse(FMountPoint)) {
        FPath = FMountPoint;
    } else {
        const std::string said = errors >= 0 ? Contents(errors) : std::string();
        FError = "the faulty file system did not mount on " + FMountPoint +
                 (said.empty() ? std::string() : " (it said: " + said + ")") + ": " + RightToMount + "; " +
                 FuseDevice + ".";
    }
    if (errors >= 0)
        close(errors);
}

TFaultyMount::~TFaultyMount() {
    if (!FPath.empty())
        umount2(FPath.c_str(), MNT_DETACH);
    // The child gets five seconds to end after the unmount, then is killed and reaped.
    if (FPid > 0 && !Reaped(FPid, std::chrono::seconds(5))) {
        kill(FPid, SIGKILL);
        waitpid(FPid, nullptr, 0);
    }
    std::error_code ignored;
    // Errors are ignored; rmdir below only succeeds on an empty folder.
    std::filesystem::remove_all(FBacking, ignored);
    rmdir(FMountPoint.c_str());
}

} // namespace qn::test
