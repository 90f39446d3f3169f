/*
 * Starts programs, and an Xvfb server, as children of the test and collects how they end and what
 * they write. TChildProcess forks the child and points its standard input at a pipe and its output
 * and errors at two memfd files. The child may then start a session of its own, drop to nobody and
 * set a death signal before it execs. The parent keeps the pipe's write end and rereads the memfd
 * files from offset 0 each time Output or Errors is called. Wait polls waitpid without blocking
 * and caches the end in FEnd, so Kill and the destructor reap the child at most once.
 * RuntimeFolderOf and TProgramCopy make folders a nobody child can use, and TVirtualDisplay reads
 * the display number Xvfb reports on a pipe.
 */
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace qn::test {

namespace {

using TClock = std::chrono::steady_clock;

// The user nobody's id, used as the group id too by chown and setgid below.
constexpr uid_t Nobody = 65534;

// Appends the text of the current errno, so it must be called straight after the failing system
// call, before anything else can change errno.
[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

// MFD_CLOEXEC keeps this descriptor out of the exec'd program; the child sees the file only
// through its dup2 copy on 1 or 2, which does not carry the flag.
int InMemoryFile(const char* name) {
    const int fd = memfd_create(name, MFD_CLOEXEC);
    if (fd < 0)
        Fail("memfd_create");
    return fd;
}

// pread at offset 0 leaves the shared file position, where the child writes, untouched, so each
// call returns everything written so far; a closed descriptor (-1) or a failed fstat gives an
// empty text.
std::string ReadWhole(int fd) {
    struct stat info{};
    if (fd < 0 || fstat(fd, &info) != 0)
        return {};
    std::string text(std::size_t(info.st_size), '\0');
    const ssize_t got = pread(fd, text.data(), text.size(), 0);
    text.resize(got > 0 ? std::size_t(got) : 0);
    return text;
}

// An inherited entry is dropped when changes names it, whether with a value or not, by comparing
// the text before the first '='; then only changes with a value are appended, so {"A": nullopt}
// removes A and {"A": "1"} replaces it with A=1.
std::vector<std::string> EnvironmentWith(const TEnvironmentChanges& changes) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        if (!changes.contains(text.substr(0, text.find('='))))
            result.push_back(text);
    }
    for (const auto& [name, value] : changes)
        if (value)
            result.push_back(name + '=' + *value);
    return result;
}

// The pointers point into texts, so texts must outlive them and must not be resized; the trailing
// null ends the array as execvpe requires.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// A new runtime folder for user: mode 0700 in memory, the user's own.
std::string RuntimeFolderOf(uid_t user) {
    // chown to another user needs root, which holds here because the folder is only made when
    // geteuid() is 0.
    char pattern[] = "/dev/shm/quillnest-runtime-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        Fail("mkdtemp");
    if (chown(pattern, user, user) != 0) {
        rmdir(pattern);
        Fail("chown");
    }
    return pattern;
}

// Any status that is not a normal exit is taken as a signal; without WUNTRACED waitpid reports
// only these two.
TChildEnd EndOf(int status) {
    if (WIFEXITED(status))
        return {true, WEXITSTATUS(status)};
    return {false, WTERMSIG(status)};
}

} // namespace

std::string TChildEnd::ToString() const {
    return (exited ? "exit status " : "signal ") + std::to_string(status);
}

TChildProcess::TChildProcess(const std::vector<std::string>& arguments,
                             const TEnvironmentChanges& environment, bool unprivileged,
                             std::optional<int> session) {
    // As a non-root user the child could not change user, so unprivileged has no effect then.
    const bool dropToNobody = unprivileged && geteuid() == 0;
    TEnvironmentChanges changes = environment;
    if (dropToNobody && !changes.contains("XDG_RUNTIME_DIR")) {
        FRuntimeFolder = RuntimeFolderOf(Nobody);
        changes["XDG_RUNTIME_DIR"] = FRuntimeFolder;
    }
    // Copies, because Pointers needs non-const strings for the char* arrays that execvpe takes.
    std::vector<std::string> argumentTexts = arguments;
    std::vector<std::string> environmentTexts = EnvironmentWith(changes);
    const std::vector<char*> argv = Pointers(argumentTexts);
    const std::vector<char*> envp = Pointers(environmentTexts);
    // With O_CLOEXEC on both ends, only the child's dup2 copy on descriptor 0 survives exec.
    int input[2];
    if (pipe2(input, O_CLOEXEC) != 0)
        Fail("pipe2");
    FOutput = InMemoryFile("child-stdout");
    FErrors = InMemoryFile("child-stderr");
    const bool ownSession = session.has_value();
    const int terminal = session.value_or(NoTerminal);
    FPid = fork();
    if (FPid < 0)
        Fail("fork");
    // Exit status 126 marks a failed setup step before exec, 127 a failed exec.
    if (FPid == 0) {
        // Only async-signal-safe calls until exec: the test may have threads.
        if (dup2(input[0], 0) < 0 || dup2(FOutput, 1) < 0 || dup2(FErrors, 2) < 0)
            _exit(126);
        if (ownSession && setsid() < 0)
            _exit(126);
        // TIOCSCTTY needs the session that setsid has just made; without a session terminal is
        // NoTerminal and this step is skipped.
        if (terminal >= 0 &&
            (ioctl(terminal, TIOCSCTTY, 0) != 0 || dup2(terminal, 0) < 0 || dup2(terminal, 2) < 0))
            _exit(126);
        // Groups and group id must be changed while still root, because setuid to nobody removes
        // the right to change them.
        if (dropToNobody && (setgroups(0, nullptr) != 0 || setgid(Nobody) != 0 || setuid(Nobody) != 0))
            _exit(126);
        // A test that dies takes its children with it (set after the user
        // changes, which clears it).
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0)
            _exit(126);
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // With the read end closed here, the child reads end of file once CloseInput closes the write
    // end.
    close(input[0]);
    FInput = input[1];
}

// Kill reaps the child first, so its files and runtime folder are not removed under a running
// process.
TChildProcess::~TChildProcess() {
    Kill();
    CloseInput();
    close(FOutput);
    close(FErrors);
    if (!FRuntimeFolder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(FRuntimeFolder, ignored);
    }
}

// A timeout of 0 checks once without sleeping; once FEnd is set the loop is skipped, since a child
// can be reaped only once.
std::optional<TChildEnd> TChildProcess::Wait(std::chrono::milliseconds timeout) {
    const auto deadline = TClock::now() + timeout;
    while (!FEnd) {
        int status = 0;
        const pid_t done = waitpid(FPid, &status, WNOHANG);
        if (done == FPid)
            FEnd = EndOf(status);
        else if (TClock::now() >= deadline)
            break;
        else
            std::this_thread::sleep_for(10ms);
    }
    return FEnd;
}

// When waitpid fails, FEnd stays empty and a later call tries again.
void TChildProcess::Kill() {
    if (FEnd || FPid <= 0)
        return;
    kill(FPid, SIGKILL);
    int status = 0;
    if (waitpid(FPid, &status, 0) == FPid)
        FEnd = EndOf(status);
}

void TChildProcess::CloseInput() {
    if (FInput >= 0)
        close(FInput);
    FInput = -1;
}

std::string TChildProcess::Output() const {
    return ReadWhole(FOutput);
}

std::string TChildProcess::Errors() const {
    return ReadWhole(FErrors);
}

// Rereads the whole output every 20 ms; once Wait(0ms) reports an end it returns false without
// waiting out the timeout.
bool TChildProcess::WaitForOutput(const std::string& text, std::chrono::milliseconds timeout) {
    const auto deadline = TClock::now() + timeout;
    for (;;) {
        if (Output().find(text) != std::string::npos)
            return true;
        if (TClock::now() >= deadline || Wait(0ms))
            return false;
        std::this_thread::sleep_for(20ms);
    }
}

// Input is closed first, so a program that reads standard input gets end of file instead of
// running into the timeout; on a timeout the destructor kills the child and "" is returned.
std::string RunToEnd(const std::vector<std::string>& arguments, const TEnvironmentChanges& environment,
                     std::chrono::milliseconds timeout) {
    TChildProcess child(arguments, environment);
    child.CloseInput();
    const std::optional<TChildEnd> end = child.Wait(timeout);
    if (!end) {
        ADD_FAILURE() << arguments[0] << " did not end within " << timeout.count() << " ms";
        return {};
    }
    if (!end->exited || end->status != 0)
        ADD_FAILURE() << arguments[0] << " ended with " << end->ToString() << ": " << child.Errors();
    return child.Output();
}

// On failure the test is marked failed and an empty path is returned.
std::string ThisProgram() {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        ADD_FAILURE() << "/proc/self/exe: " << error.message();
    return path.string();
}

// Mode 0755 lets other users, nobody among them, enter the folder to run the copy; copy_file
// throws when the copy cannot be made.
TProgramCopy::TProgramCopy(const std::string& program) {
    namespace fs = std::filesystem;
    char folder[] = "/tmp/quillnest-XXXXXX";
    if (!mkdtemp(folder))
        throw std::runtime_error("cannot make a temporary folder");
    FFolder = folder;
    fs::permissions(FFolder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    FPath = (fs::path(FFolder) / fs::path(program).filename()).string();
    fs::copy_file(program, FPath);
}

TProgramCopy::~TProgramCopy() {
    std::error_code ignored;
    std::filesystem::remove_all(FFolder, ignored);
}

// Lines are matched whole or up to a space, so for what "size" a line "sizes 3" does not count.
// For the report "name\nsize 12\n", what "size" gives "12" and what "name" gives "".
std::string Reported(const std::string& report, const std::string& what) {
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        if (line == what)
            return {};
        if (line.starts_with(what + ' '))
            return line.substr(what.size() + 1);
    }
    return "(missing)";
}

// In the child the pipe's write end becomes descriptor 3 for -displayfd, and PR_SET_PDEATHSIG
// sends the server SIGTERM if the test dies.
TVirtualDisplay::TVirtualDisplay(const std::string& screen) {
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0)
        Fail("pipe2");
    FPid = fork();
    if (FPid < 0)
        Fail("fork");
    if (FPid == 0) {
        // The server writes its display number to descriptor 3 once it accepts
        // connections; it chooses a number no other server uses.
        const int quiet = open("/dev/null", O_WRONLY);
        if (dup2(ready[1], 3) < 0 || quiet < 0 || dup2(quiet, 1) < 0 || dup2(quiet, 2) < 0 ||
            prctl(PR_SET_PDEATHSIG, SIGTERM) != 0)
            _exit(126);
        execlp("Xvfb", "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", screen.c_str(), "-dpi",
               "96", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ready[1]);
    // Reads until a newline ends the number or 20 s pass, waiting 100 ms at a time in poll; end of
    // file or a read error stops at once.
    std::string number;
    pollfd waiting{ready[0], POLLIN, 0};
    const auto deadline = TClock::now() + 20s;
    while (number.find('\n') == std::string::npos && TClock::now() < deadline) {
        if (poll(&waiting, 1, 100) <= 0)
            continue;
        char chunk[16];
        const ssize_t got = read(ready[0], chunk, sizeof chunk);
        if (got <= 0)
            break;
        number.append(chunk, std::size_t(got));
    }
    close(ready[0]);
    if (number.find('\n') == std::string::npos) {
        kill(FPid, SIGKILL);
        waitpid(FPid, nullptr, 0);
        throw std::runtime_error("Xvfb did not start");
    }
    // With "3\n" read, Name() is ":3".
    number.resize(number.find('\n'));
    FName = ':' + number;
}

// Gives the server up to 2 s (200 rounds of 10 ms) to end after SIGTERM before it sends SIGKILL.
TVirtualDisplay::~TVirtualDisplay() {
    kill(FPid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(FPid, nullptr, WNOHANG) == FPid)
            return;
        std::this_thread::sleep_for(10ms);
    }
    kill(FPid, SIGKILL);
    waitpid(FPid, nullptr, 0);
}

} // namespace qn::test
