#include <gtest/gtest.h>

#include <cups/cups.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "print/CupsPrinter.h"
#include "tests/support/MemoryFolder.h"
#include "tests/support/cups/BreakingProxy.h"
#include "tests/support/cups/PrintServer.h"

// The printer hands a page to the tests' print server through a socket that
// breaks the connection (test::TBreakingProxy), with no window in between.

namespace qn {
namespace {

using namespace std::chrono_literals;
using TFault = test::TBreakingProxy::TFault;

constexpr const char* Queue = "QuillnestA4";

// The most that the kernel lets a TCP socket's send buffer grow to (its
// autotuning included), in bytes; the client's socket is libcups', whose
// buffers the test cannot set.
std::size_t LargestSendBuffer() {
    std::ifstream limits("/proc/sys/net/ipv4/tcp_wmem");
    std::size_t least = 0, initial = 0, most = 0;
    limits >> least >> initial >> most;
    return most;
}

// A document of size bytes that the server takes as a PDF; it is held on
// the server, never printed, so that it need not be a page.
void WriteDocument(const std::string& path, std::size_t size) {
    std::ofstream file(path, std::ios::binary);
    const std::string head = "%PDF-1.4\n%";
    const std::string tail = "\n%%EOF\n";
    file << head << std::string(size - head.size() - tail.size(), 'x') << tail;
}

// A page of the window's size (30 KB), written to the folder, prints on the
// queue with these options: the server takes it whole and completes the job.
void ExpectPagePrints(const test::TPrintServer& server, const test::TMemoryFolder& folder,
                      const std::vector<TJobOption>& options) {
    constexpr std::size_t size = 30000;
    WriteDocument(folder.Sub("page.pdf"), size);
    const int fd = open(folder.Sub("page.pdf").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const TCupsPrinter printer(Queue);
    THandOverControl control(30s);
    try {
        const TPrintedJob printed = printer.PrintPdf("Paper wallet", fd, options, control);
        EXPECT_EQ(printed.bytes, (long long)size);
        EXPECT_TRUE(server.WaitForCompletion(Queue, printed.id)) << server.Log();
    } catch (const Exception& error) {
        ADD_FAILURE() << error.Message();
    }
    close(fd);
}

// The job that a message of a failed write names: "the connection to the
// print server broke (<cause>), and job <id> was cancelled on the print
// server", the cause a reset or a broken pipe; 0 for any other message.
int JobOfFailedWrite(const std::string& message) {
    const std::string tail = " was cancelled on the print server";
    for (const char* cause : {"Connection reset by peer", "Broken pipe"}) {
        const std::string head =
            std::string("the connection to the print server broke (") + cause + "), and job ";
        if (message.size() <= head.size() + tail.size() || !message.starts_with(head) ||
            !message.ends_with(tail))
            continue;
        const std::string id = message.substr(head.size(), message.size() - head.size() - tail.size());
        if (id.find_first_not_of("0123456789") == std::string::npos)
            return std::stoi(id);
    }
    return 0;
}

// A page larger than every buffer between the program and the server (the
// largest send buffer of the program's socket, twice, and the proxy's small
// receive buffer) is still being written when the proxy resets the
// connection: the write fails, and that failure (not a lost answer) is
// reported, with the job the server made cancelled. The control row passes
// the same page unharmed, held on the server.
TEST(CupsPrinterTest, AConnectionResetWhileSendingThePageFailsTheWriteAndCancelsTheJob) {
    test::TPrintServer server;
    ASSERT_NO_FATAL_FAILURE(server.Start());
    if (testing::Test::IsSkipped())
        return;
    ASSERT_NO_FATAL_FAILURE(server.AddQueue(Queue));
    test::TBreakingProxy proxy(server.Socket().toStdString());
    cupsSetServer(proxy.Address().c_str()); // the server points it back when it goes
    const std::size_t sendBuffer = LargestSendBuffer();
    ASSERT_GT(sendBuffer, 0u) << "the kernel's TCP buffer limits cannot be read";
    const test::TMemoryFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const std::size_t size = 2 * sendBuffer + (1u << 20);
    WriteDocument(folder.Sub("page.pdf"), size);

    const struct {
        TFault fault;
        const char* label;
    } rows[] = {{TFault::None, "passing"}, {TFault::Reset, "reset while sending the page"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        const int fd = open(folder.Sub("page.pdf").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        proxy.Arm(row.fault, test::TBreakingProxy::InsideThePage);
        const TCupsPrinter printer(Queue);
        THandOverControl control(30s);
        try {
            const TPrintedJob printed =
                printer.PrintPdf("Wallet", fd, {{"job-hold-until", "indefinite"}}, control);
            EXPECT_EQ(row.fault, TFault::None) << "printed as job " << printed.id;
            EXPECT_EQ(printed.bytes, (long long)size);
            EXPECT_EQ(printed.news.state, TJobNews::TState::Held);
        } catch (const Exception& error) {
            ASSERT_NE(row.fault, TFault::None) << error.Message();
            EXPECT_TRUE(proxy.Fired());
            // The write's failure names the broken connection alone; a lost
            // answer would add "before the server confirmed that it has the
            // whole page".
            const int job = JobOfFailedWrite(error.Message());
            ASSERT_NE(job, 0) << error.Message();
            EXPECT_EQ(server.JobAttributes(job)["job-state"], "canceled");
        }
        close(fd);
    }
}

// A server far away: every answer comes that much later, a whole answer at a
// time. A page of the window's size prints at each distance, well within the
// time limit, as lp prints through the same proxy.
TEST(CupsPrinterTest, AServerFarAwayPrintsAtEveryDistance) {
    test::TPrintServer server;
    ASSERT_NO_FATAL_FAILURE(server.Start());
    if (testing::Test::IsSkipped())
        return;
    ASSERT_NO_FATAL_FAILURE(server.AddQueue(Queue));
    test::TBreakingProxy proxy(server.Socket().toStdString());
    cupsSetServer(proxy.Address().c_str());
    const test::TMemoryFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    for (const auto late : {0ms, 60ms, 120ms, 200ms, 500ms}) {
        SCOPED_TRACE(std::to_string(late.count()) + " ms late");
        proxy.SetAnswerDelay(late);
        ExpectPagePrints(server, folder, {{"media", "iso_a4_210x297mm"}});
    }
}

// A server that closes the connection after every answer (and says so):
// libcups connects again by itself inside its calls, through the job's link,
// and the page prints.
TEST(CupsPrinterTest, AServerThatClosesAfterEveryAnswerPrints) {
    test::TPrintServer server;
    ASSERT_NO_FATAL_FAILURE(server.Start());
    if (testing::Test::IsSkipped())
        return;
    ASSERT_NO_FATAL_FAILURE(server.AddQueue(Queue));
    test::TBreakingProxy proxy(server.Socket().toStdString());
    cupsSetServer(proxy.Address().c_str());
    proxy.CloseAfterAnswers();
    const test::TMemoryFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    ExpectPagePrints(server, folder, {});
    // Every request but the last had a connection of its own.
    EXPECT_GE(proxy.ClosedAfterAnswer(), 4);
}

} // namespace
} // namespace qn
