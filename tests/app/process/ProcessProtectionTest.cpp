#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "app/MainForm.h"
#include "tests/app/process/DesktopSupport.h"

namespace qn {
namespace {

using namespace test;

// The first line of a /proc file that starts with key, without the key.
std::string ProcLine(const std::string& file, const std::string& key) {
    std::ifstream lines(file);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with(key))
            return line.substr(key.size());
    return {};
}

bool WaitUntilChanged(const std::string& display, const std::string& window, const std::string& before) {
    for (int i = 0; i < 100; ++i) {
        if (Capture(display, window) != before)
            return true;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

// The built program, running as an ordinary user on a display, after three
// wallets made with its generate button: the kernel holds it not dumpable
// (its /proc files belong to root although it runs as that user: no core
// file, no attaching, no reading of its memory by the user's other
// processes), and its core file size limit is 0.
TEST(ProcessProtection, TheRunningProgramIsNotDumpableAndHasNoCoreLimit) {
    const TVirtualDisplay display;
    const TProgramCopy copy(QN_QUILLNEST);
    TChildProcess program({copy.Path()}, ProgramEnvironment(display.Name()), /*unprivileged=*/true);
    std::string window;
    for (const std::string& candidate : WaitForWindows(display.Name(), TMainForm::Caption, 30s))
        if (WindowSize(display.Name(), candidate) == "768x533")
            window = candidate;
    ASSERT_FALSE(window.empty()) << "no main window: " << program.Errors();
    for (int wallet = 2; wallet <= 4; ++wallet) {
        const std::string before = Capture(display.Name(), window);
        Click(display.Name(), window, 90, 20); // "Generate new wallet..."
        ASSERT_TRUE(WaitUntilChanged(display.Name(), window, before))
            << "wallet " << wallet << " was not shown";
    }

    const std::string proc = "/proc/" + std::to_string(program.Pid());
    std::istringstream uids(ProcLine(proc + "/status", "Uid:"));
    uid_t realUid = 0;
    ASSERT_TRUE(uids >> realUid);
    EXPECT_NE(realUid, 0u) << "the program must run as an ordinary user for this check";
    for (const char* file : {"/mem", "/status", "/environ"}) {
        struct stat info{};
        ASSERT_EQ(stat((proc + file).c_str(), &info), 0) << file;
        EXPECT_EQ(info.st_uid, 0u) << proc + file << " belongs to the program's user: it is dumpable";
    }
    std::istringstream core(ProcLine(proc + "/limits", "Max core file size"));
    std::string soft, hard;
    core >> soft >> hard;
    EXPECT_EQ(soft, "0");
    EXPECT_EQ(hard, "0");
    program.Kill();
}

} // namespace
} // namespace qn
