#include <gtest/gtest.h>

#include <cups/cups.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/Exceptions.h"
#include "print/CupsPrinter.h"
#include "print/PrintServerProbe.h"
#include "tests/print/ServerNameChild.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/cups/BreakingProxy.h"
#include "tests/support/cups/PrintServer.h"
#include "tests/support/cups/StallingNameService.h"

// A print server named by a host name whose name service does not answer:
// the lookup of the name keeps the bounds of the job, the cancel and the
// window's question, in a child whose name service is the test's
// (test::TStallingNameService).

namespace qn {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* Queue = "QuillnestA4";
// A name that no name service outside the test knows (.test is kept for
// tests).
constexpr const char* ServerName = "printserver.quillnest.test";

long long Since(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

} // namespace

// Arguments: "job" <time limit ms> <cancel after ms, or -1>, or "probe"
// <bound ms>.
int RunServerNameChild(const QStringList& arguments) {
    const std::string entered = test::EnterNameServiceOf(arguments.value(0).toStdString());
    if (!entered.empty()) {
        std::printf("failed %s\n", entered.c_str());
        return 1;
    }
    const Clock::time_point start = Clock::now();
    if (arguments.value(1) == "probe") {
        const TPrintServerAnswer answer =
            AskPrintServer(std::chrono::milliseconds(arguments.value(2).toInt()));
        std::printf("took %lld\nanswered %d\nlate %d\nmessage %s\n", Since(start), int(answer.answered),
                    int(answer.late), answer.failure.c_str());
        return 0;
    }
    THandOverControl control{std::chrono::milliseconds(arguments.value(2).toInt())};
    const int cancelAfter = arguments.value(3).toInt();
    std::thread canceller;
    if (cancelAfter >= 0)
        canceller = std::thread([&control, cancelAfter] {
            std::this_thread::sleep_for(std::chrono::milliseconds(cancelAfter));
            control.Cancel();
        });
    const int fd = open(QN_SOURCE_DIR "/tests/support/cups/Blank.pdf", O_RDONLY | O_CLOEXEC);
    try {
        const TCupsPrinter printer(Queue);
        const TPrintedJob printed = printer.PrintPdf("Paper wallet", fd, {}, control);
        std::printf("took %lld\nprinted %d\n", Since(start), printed.id);
    } catch (const Exception& error) {
        std::printf("took %lld\nmessage %s\n", Since(start), error.Message().c_str());
    }
    close(fd);
    if (canceller.joinable())
        canceller.join();
    return 0;
}

namespace {

// Runs the child with the name service's files, on the server named; its
// report.
std::string RunChild(const test::TStallingNameService& names, const std::string& server,
                     const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {test::ThisProgram(), ServerNameChildArgument, names.Folder()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return test::RunToEnd(command, {{"CUPS_SERVER", server}}, 60s);
}

// Whether this process's root folder is a mount point of its own. In a chroot
// it is not (the mount that holds it lies outside, out of sight), and then the
// child cannot keep the files it binds over from reaching the mounts that
// share that mount: the test does not bind them there.
bool RootIsAMountPoint() {
    std::ifstream mounts("/proc/self/mountinfo");
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string id, parent, device, root, mountPoint;
        if (fields >> id >> parent >> device >> root >> mountPoint && mountPoint == "/")
            return true;
    }
    return false;
}

long long Took(const std::string& report) {
    return std::atoll(test::Reported(report, "took").c_str());
}

// A job on a server whose name the name service never answers for: with a
// time limit of 2 s the job ends within it, saying that the server was not
// found and why; with the default limit the person's cancel ends it within
// about a second. The window's question keeps its bound of half a second too.
// The control: the same name found in the hosts file leads to the tests'
// print server, which answers the window's question and gets the job.
TEST(ServerNameLookUpTest, AStalledNameLookUpKeepsTheBoundsAndTheCancel) {
    if (geteuid() != 0)
        GTEST_SKIP() << "a mount namespace of the child's own needs root";
    if (!RootIsAMountPoint())
        GTEST_SKIP() << "the root folder is not a mount point (a chroot): the child's name service files "
                        "cannot be bound over privately";
    test::TStallingNameService names;
    const std::string named = std::string(ServerName) + ":631";
    const std::string place = "the print server " + named;

    std::string report = RunChild(names, named, {"job", "2000", "-1"});
    EXPECT_EQ(test::Reported(report, "message"),
              place + " was not found: the name service did not answer within 1.5 s. Check that the print "
                      "service is running and that this computer can reach it, then print again.")
        << report;
    EXPECT_GE(Took(report), 1500) << report;
    EXPECT_LT(Took(report), 2500) << report;
    EXPECT_TRUE(names.Asked()) << "the name service was never asked";

    report = RunChild(names, named, {"job", "30000", "500"});
    EXPECT_EQ(test::Reported(report, "message"), "printing was cancelled") << report;
    EXPECT_LT(Took(report), 1500) << report;

    report = RunChild(names, named, {"probe", "500"});
    EXPECT_EQ(test::Reported(report, "message"),
              place + " was not found: the name service did not answer within 0.5 s")
        << report;
    EXPECT_EQ(test::Reported(report, "late"), "1") << report;
    EXPECT_LT(Took(report), 1000) << report;

    test::TPrintServer server;
    ASSERT_NO_FATAL_FAILURE(server.Start());
    if (testing::Test::IsSkipped())
        return;
    ASSERT_NO_FATAL_FAILURE(server.AddQueue(Queue));
    test::TBreakingProxy proxy(server.Socket().toStdString());
    names.AddHost(ServerName, "127.0.0.1");
    const std::string found = std::string(ServerName) + ":" + std::to_string(proxy.Port());
    report = RunChild(names, found, {"probe", "3000"});
    EXPECT_EQ(test::Reported(report, "answered"), "1") << report;
    report = RunChild(names, found, {"job", "30000", "-1"});
    EXPECT_FALSE(proxy.Operations().empty()) << "the job never reached the print server\n" << report;
    // libcups 2.4.2 prints there. 2.4.10 takes the printer's URI, which names
    // the server by its address (the server, on its local socket, takes
    // requests for no other name), for another server's, and asks about the
    // printer's device instead, which the server does not know: the job ends
    // on what the server said, never on the name service.
    const std::string printed = test::Reported(report, "printed");
    if (printed != "(missing)")
        EXPECT_TRUE(server.WaitForCompletion(Queue, std::stoi(printed))) << server.Log();
    else
        EXPECT_EQ(test::Reported(report, "message"),
                  "the printer refused the job: The printer or class does not exist.")
            << report;
}

} // namespace
} // namespace qn
