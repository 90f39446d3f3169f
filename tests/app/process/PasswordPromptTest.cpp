#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/MainForm.h"
#include "tests/app/process/DesktopSupport.h"
#include "tests/support/cups/BreakingProxy.h"
#include "tests/support/cups/PrintServer.h"

namespace qn {
namespace {

using namespace test;

// The title of the toolkit's prompt for a password.
constexpr const char* ToolkitPrompt = "Authentication Needed";

// A print server that answers the first connection and asks for a password
// on every later one (a spoofed or hostile server; Basic over plain http):
// the proxy passes the program's own question to a server that answers, and
// what the toolkit then asks to one that asks for a password. The built
// program, on a display with a window manager, shows its window, and no
// window asks for a password, though the toolkit's print support sets up its
// prompt in that process. The control run asks the same server the same way
// from a program of the toolkit's alone, whose prompt stays in force: the
// prompt shows there, so the test sees one where there is one.
TEST(PasswordPrompt, AServerThatAsksForAPasswordLaterGetsNoPrompt) {
    TPrintServer answering;
    ASSERT_NO_FATAL_FAILURE(answering.Start());
    if (IsSkipped())
        return;
    ASSERT_NO_FATAL_FAILURE(answering.AddQueue("QuillnestA4"));
    TPrintServer asking;
    asking.AskPasswordToList();
    ASSERT_NO_FATAL_FAILURE(asking.Start());
    ASSERT_NO_FATAL_FAILURE(asking.AddQueue("QuillnestA4"));
    TBreakingProxy proxy(answering.Socket().toStdString());
    const TVirtualDisplay display;
    TChildProcess manager({"openbox"},
                          {{"DISPLAY", display.Name()}, {"DBUS_SESSION_BUS_ADDRESS", "disabled:"}});
    ASSERT_TRUE(WindowManagerRuns(display.Name())) << manager.Errors();
    const struct {
        const char* program;
        const char* title; // of its window once it is up
        bool prompts;
    } rows[] = {{QN_TOOLKIT_PRINTER_PROBE, "Toolkit printer", true},
                {QN_QUILLNEST, TMainForm::Caption, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.program);
        proxy.PassLaterConnectionsTo(asking.Socket().toStdString(), 1);
        TEnvironmentChanges environment = ProgramEnvironment(display.Name());
        environment["CUPS_SERVER"] = proxy.Address();
        TChildProcess program({row.program}, environment);
        if (row.prompts) {
            EXPECT_FALSE(WaitForWindows(display.Name(), ToolkitPrompt, 10s).empty())
                << "the control saw no prompt: " << program.Errors();
            continue;
        }
        EXPECT_EQ(WaitForWindows(display.Name(), row.title, 10s).size(), 1u)
            << "no window within 10 s: " << program.Errors();
        // Anything the window asks once it is up would show by now.
        std::this_thread::sleep_for(1s);
        const std::vector<std::string> prompts = WindowsTitled(display.Name(), ToolkitPrompt);
        EXPECT_TRUE(prompts.empty()) << prompts.size() << " prompt(s) for a password";
        EXPECT_EQ(WindowsTitled(display.Name(), row.title).size(), 1u) << "a message box besides the window";
    }
}

} // namespace
} // namespace qn
