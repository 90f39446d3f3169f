#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "app/MainForm.h"
#include "tests/app/process/DesktopSupport.h"
#include "tests/support/cups/SilentPrintServer.h"

namespace qn {
namespace {

using namespace test;
using TKind = TSilentPrintServer::TKind;

// The built program, started on a display while its print server
// ($CUPS_SERVER) takes the connection and never answers, or refuses it, shows
// its main window within 10 s: it waits for the server's answer 3 s at most
// before it lets the toolkit ask for the printers with libcups' own waits,
// which run to minutes.
TEST(SilentPrintServer, TheProgramShowsItsWindowWithinTenSeconds) {
    const struct {
        TKind kind;
        const char* label;
    } rows[] = {{TKind::Stalled, "stalled"}, {TKind::Unreachable, "unreachable"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        const TVirtualDisplay display;
        const TSilentPrintServer server(row.kind);
        TEnvironmentChanges environment = ProgramEnvironment(display.Name());
        environment["CUPS_SERVER"] = server.Address();
        const auto start = std::chrono::steady_clock::now();
        TChildProcess program({QN_QUILLNEST}, environment);
        const std::vector<std::string> windows = WaitForWindows(display.Name(), TMainForm::Caption, 10s);
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        ASSERT_EQ(windows.size(), 1u) << "no window within 10 s: " << program.Errors();
        EXPECT_LT(took, 10s) << took.count() << " ms";
        EXPECT_EQ(WindowSize(display.Name(), windows.front()), "768x533") << "not the main window";
        EXPECT_FALSE(program.Wait(0ms)) << "the program ended: " << program.Errors();
    }
}

} // namespace
} // namespace qn
