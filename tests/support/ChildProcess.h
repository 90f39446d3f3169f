#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qn::test {

using namespace std::chrono_literals;

// Changes to the environment a child starts with: a value sets the variable,
// no value removes it. Everything else is inherited.
using TEnvironmentChanges = std::map<std::string, std::optional<std::string>>;

// How a child ended: its exit status, or the signal that ended it.
struct TChildEnd {
    bool exited = false;
    int status = 0; // the exit status, or the signal number
    std::string ToString() const;
};

// A program run as a child process of the test. Its standard output and
// standard error go to anonymous in-memory files (memfd), so nothing it writes
// reaches the disk and a chatty child never blocks on a full pipe; its
// standard input is a pipe the test may write to and close. Every wait has a
// time limit: a child that outlives the test is killed by the destructor (or
// by the kernel when the test dies), so a hanging program fails its test
// instead of hanging the run.
class TChildProcess {
  public:
    // arguments[0] is the program (a path, or a name looked up on PATH). unprivileged: when the test runs as
    // root, the child runs as the user nobody (65534) instead, with a runtime folder of nobody's own
    // ($XDG_RUNTIME_DIR, mode 0700 in memory, removed with the object) unless environment names one.
    // session: with a value, the child starts a session of its own (setsid), without a controlling
    // terminal for NoTerminal, or with the terminal given (the other side of a pseudo-terminal, which the
    // caller keeps open) as its controlling terminal, its standard input and its standard error; its
    // standard output still goes to Output(). Without one it stays in the test's session.
    static constexpr int NoTerminal = -1;
    TChildProcess(const std::vector<std::string>& arguments, const TEnvironmentChanges& environment = {},
                  bool unprivileged = false, std::optional<int> session = std::nullopt);
    ~TChildProcess();
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;

    pid_t Pid() const { return FPid; }

    // Waits for the child to end, at most timeout; nothing when it is still
    // running.
    std::optional<TChildEnd> Wait(std::chrono::milliseconds timeout);
    // Ends the child with SIGKILL (if it still runs) and waits for it.
    void Kill();
    // Closes the child's standard input (it reads end of file).
    void CloseInput();

    // What the child has written so far.
    std::string Output() const;
    std::string Errors() const;
    // Waits until the child's standard output holds text, at most timeout;
    // false at once when the child ends without writing it.
    bool WaitForOutput(const std::string& text, std::chrono::milliseconds timeout);

  private:
    pid_t FPid = -1;
    std::optional<TChildEnd> FEnd;
    int FInput = -1;
    int FOutput = -1;
    int FErrors = -1;
    std::string FRuntimeFolder; // made for an unprivileged child, removed with the object
};

// Runs a program to its end (at most timeout, then it is killed and the test
// fails) and returns its standard output; a non-zero exit fails the test.
std::string RunToEnd(const std::vector<std::string>& arguments, const TEnvironmentChanges& environment = {},
                     std::chrono::milliseconds timeout = 20s);

// The path of this test program, to start it again as a child.
std::string ThisProgram();

// A copy of the program at path where the user nobody may run it (a test run
// by root runs a child as nobody, and the build folder may be closed to
// others): in a new folder of mode 0755, removed with the object.
class TProgramCopy {
  public:
    explicit TProgramCopy(const std::string& program);
    ~TProgramCopy();
    TProgramCopy(const TProgramCopy&) = delete;
    TProgramCopy& operator=(const TProgramCopy&) = delete;
    const std::string& Path() const { return FPath; }

  private:
    std::string FFolder;
    std::string FPath;
};

// What a child reported on its standard output in lines "<what> <value>":
// the value of the first line for what ("" for a line of what alone), or
// "(missing)" when there is none.
std::string Reported(const std::string& report, const std::string& what);

// A private X server (Xvfb) on a display number of its own choosing, for
// the life of the object: tests that need a real X display (selections,
// windows of another process, the message box of a failed start) run side by
// side without sharing one. Its one screen is screen ("<width>x<height>x<depth>")
// at 96 dots per inch.
class TVirtualDisplay {
  public:
    explicit TVirtualDisplay(const std::string& screen = "1024x768x24");
    ~TVirtualDisplay();
    TVirtualDisplay(const TVirtualDisplay&) = delete;
    TVirtualDisplay& operator=(const TVirtualDisplay&) = delete;

    // The value for DISPLAY, such as ":3".
    const std::string& Name() const { return FName; }

  private:
    pid_t FPid = -1;
    std::string FName;
};

} // namespace qn::test
