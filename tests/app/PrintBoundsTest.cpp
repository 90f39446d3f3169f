#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cups/cups.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "PrintChildren.h"
#include "app/MainForm.h"
#include "print/PrintBounds.h"
#include "print/PrinterHandOver.h"
#include "tests/app/WindowControls.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/cups/BreakingProxy.h"
#include "tests/support/cups/PrintServer.h"
#include "tests/wallet/ExampleWallets.h"

// The bounds that printing keeps (print/PrintBounds.h), for every manner of
// server the window may meet once it is up, and every way a person ends the
// wait: the window says how the job ended within the job's time after Print,
// within about a second after "Cancel printing", and the program has ended
// within its bound after its window was closed. The server's manner changes
// once the window is up (through test::TBreakingProxy), as a server's does on
// a network.

namespace qn {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using TFault = test::TBreakingProxy::TFault;
using test::Control;

// When the person cancels or closes the window, after Print.
constexpr auto ActAfter = 5s;
// How long the window takes to tell an outcome once its hand-over has
// ended, and the page to be drawn before it begins: the tests' allowance
// beyond a bound.
constexpr auto Telling = 1s;
constexpr auto TellingAfterCancel = 500ms;

// The server's manner once the window is up.
enum class TManner {
    Silent,                 // takes every connection, answers nothing more
    PageHeldThenSilent,     // takes the page, holds its answer, then answers nothing
    Trickle20,              // every answer a few bytes every 20 ms
    Trickle60,              // every answer a few bytes every 60 ms
    ClosingThenUnreachable, // closes after its answer; its host then answers no connect
};

// What the person does.
enum class TAction { Wait, CancelAt5s, CloseAt5s };

struct TRow {
    const char* label;
    TManner manner;
    TAction action;
    const char* told; // a part of what the window then says; none when closed
};

// Changes the server's manner now.
void Arm(test::TBreakingProxy& proxy, TManner manner) {
    switch (manner) {
    case TManner::Silent:
        proxy.SetLate(1h);
        break;
    case TManner::PageHeldThenSilent:
        proxy.Arm(TFault::HoldAnswer, test::TBreakingProxy::InsideThePage);
        break;
    case TManner::Trickle20:
        proxy.SetTrickle(20ms);
        break;
    case TManner::Trickle60:
        proxy.SetTrickle(60ms);
        break;
    case TManner::ClosingThenUnreachable:
        proxy.CloseThenDrop();
        break;
    }
}

// Once the server holds the page whose answer it holds back, it answers
// nothing more, on any connection; the other manners hold from the start.
void SilenceOnceThePageIsHeld(test::TBreakingProxy& proxy, TManner manner) {
    if (manner == TManner::PageHeldThenSilent && proxy.Fired())
        proxy.SetLate(1h);
}

// The times that a message states ("25 s", "0.5 s").
int FiguresIn(const QString& message) {
    static const QRegularExpression figure(R"(\b\d+(\.\d+)? s\b)");
    int figures = 0;
    for (QRegularExpressionMatchIterator found = figure.globalMatch(message); found.hasNext(); found.next())
        ++figures;
    return figures;
}

// Whether the server met the program in its manner: a test whose fault
// never came proves nothing.
std::string MannerShown(const test::TBreakingProxy& proxy, TManner manner) {
    if (manner == TManner::PageHeldThenSilent && !proxy.Fired())
        return "the server never held the page's answer";
    if (manner == TManner::ClosingThenUnreachable && (proxy.ClosedAfterAnswer() == 0 || !proxy.Dropping()))
        return "the server never closed after an answer";
    return {};
}

// Notes when a button is next enabled: when the window lets the person print
// again, having told how the job ended.
class TEnabledWatch : public QObject {
  public:
    explicit TEnabledWatch(QWidget& button) : FButton(button) { FButton.installEventFilter(this); }
    ~TEnabledWatch() override { FButton.removeEventFilter(this); }
    const std::optional<Clock::time_point>& Enabled() const { return FEnabled; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &FButton && event->type() == QEvent::EnabledChange && FButton.isEnabled() && !FEnabled)
            FEnabled = Clock::now();
        return false;
    }

  private:
    QWidget& FButton;
    std::optional<Clock::time_point> FEnabled;
};

} // namespace

// The child of the rows that close the window: the window as the program
// shows it, printing to the queue on the server that CUPS_SERVER names. It
// says "window-up" once the window is up, prints once its standard input
// ends, closes the window ActAfter later and says when ("closed" and the
// steady clock's time in nanoseconds) and whether the page was still on its
// way then ("on-its-way" 1 or 0), then ends as the program does: the
// application's event loop ends with its last window, once the hand-over of
// the closed window's page has ended (or its wait for it has), which it says
// too ("quit").
int RunPrintBoundsChild(const QStringList& arguments) {
    auto form = std::make_unique<TMainForm>([](int coin) { return test::ExampleWallets[coin]; },
                                            [](const QString&) {});
    form->Printer().setPrinterName(arguments.value(0));
    form->show();
    std::printf("window-up\n");
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    auto* print = Control<QPushButton>(*form, "PrintBtn");
    QTest::mouseClick(print, Qt::LeftButton);
    QTimer::singleShot(ActAfter, form.get(), [&form, print] {
        const bool onItsWay = !print->isEnabled();
        form->close();
        std::printf("closed %lld\non-its-way %d\n", (long long)Clock::now().time_since_epoch().count(),
                    int(onItsWay));
        std::fflush(stdout);
    });
    const int ended = QApplication::exec();
    std::printf("quit %lld\n", (long long)Clock::now().time_since_epoch().count());
    std::fflush(stdout);
    form.reset();
    return ended;
}

namespace {

class PrintBoundsTest : public testing::TestWithParam<TRow> {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(server.Start());
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(server.AddQueue(A4Queue, {"-o", "PageSize=A4"}));
        proxy = std::make_unique<test::TBreakingProxy>(server.Socket().toStdString());
    }
    void TearDown() override {
        form.reset();
        EXPECT_TRUE(QTest::qWaitFor([] { return qApp->findChildren<TPrinterHandOver*>().isEmpty(); }, 20000))
            << "a hand-over still runs after its window went";
    }

    // The window, up with the server answering through the proxy, prints;
    // the server's manner changes once it is up. The person waits, or
    // cancels ActAfter after Print. When the window said how the job
    // ended, after Print and after the person's cancel.
    struct TTold {
        std::optional<std::chrono::milliseconds> afterPrint;
        std::optional<std::chrono::milliseconds> afterCancel;
        QString message;
    };
    TTold PrintInTheWindow(TManner manner, bool cancel) {
        cupsSetServer(proxy->Address().c_str()); // the server points it back when it goes
        form = std::make_unique<TMainForm>([](int coin) { return test::ExampleWallets[coin]; },
                                           [this](const QString& message) { told = message; });
        form->Printer().setPrinterName(A4Queue);
        form->show();
        Arm(*proxy, manner);
        auto* print = Control<QPushButton>(*form, "PrintBtn");
        const TEnabledWatch watch(*print);
        const std::optional<Clock::time_point>& ended = watch.Enabled();
        const Clock::time_point printed = Clock::now();
        QTest::mouseClick(print, Qt::LeftButton);
        std::optional<Clock::time_point> cancelled;
        (void)QTest::qWaitFor( // a job that never ends is reported below
            [&] {
                SilenceOnceThePageIsHeld(*proxy, manner);
                if (cancel && !cancelled && !ended && Clock::now() - printed >= ActAfter) {
                    cancelled = Clock::now();
                    QTest::mouseClick(Control<QToolButton>(*form, "CancelPrintBtn"), Qt::LeftButton);
                }
                return ended.has_value();
            },
            90000);
        TTold result;
        result.message = told.isEmpty() ? form->statusBar()->currentMessage() : told;
        if (ended)
            result.afterPrint = std::chrono::duration_cast<std::chrono::milliseconds>(*ended - printed);
        if (ended && cancelled)
            result.afterCancel = std::chrono::duration_cast<std::chrono::milliseconds>(*ended - *cancelled);
        return result;
    }

    // The window prints in a child, as in the program, and is closed
    // ActAfter after Print: how long the program still waited for the job,
    // and how long it still ran.
    struct TEnded {
        std::chrono::milliseconds job;
        std::chrono::milliseconds program;
    };
    std::optional<TEnded> CloseInAChild(TManner manner, std::string& report) {
        test::TChildProcess child({test::ThisProgram(), PrintBoundsChildArgument, A4Queue},
                                  {{"CUPS_SERVER", proxy->Address()}});
        if (!child.WaitForOutput("window-up", 60s)) {
            report = child.Output() + child.Errors();
            return std::nullopt;
        }
        Arm(*proxy, manner);
        child.CloseInput();
        for (const auto until = Clock::now() + 60s;
             Clock::now() < until && !child.WaitForOutput("closed ", 50ms) && !child.Wait(0ms);)
            SilenceOnceThePageIsHeld(*proxy, manner);
        const auto end = child.Wait(60s);
        const Clock::time_point gone = Clock::now();
        report = child.Output() + child.Errors();
        const std::string closedAt = test::Reported(report, "closed");
        const std::string quitAt = test::Reported(report, "quit");
        if (!end || closedAt == "(missing)" || quitAt == "(missing)")
            return std::nullopt;
        const Clock::time_point closed{Clock::duration(std::stoll(closedAt))};
        const Clock::time_point quit{Clock::duration(std::stoll(quitAt))};
        return TEnded{std::chrono::duration_cast<std::chrono::milliseconds>(quit - closed),
                      std::chrono::duration_cast<std::chrono::milliseconds>(gone - closed)};
    }

    test::TPrintServer server;
    std::unique_ptr<test::TBreakingProxy> proxy;
    std::unique_ptr<TMainForm> form;
    QString told; // the window's last message for the person
};

TEST_P(PrintBoundsTest, TheWindowTellsTheEndAndTheProgramEndsWithinTheBounds) {
    if (IsSkipped())
        return;
    const TRow& row = GetParam();
    if (row.action == TAction::CloseAt5s) {
        std::string report;
        const auto ended = CloseInAChild(row.manner, report);
        ASSERT_TRUE(ended.has_value()) << "the program did not end within a minute of its close: " << report;
        EXPECT_EQ(test::Reported(report, "on-its-way"), "1") << "the job ended before the close: " << report;
        // Closing the window cancels its job, as "Cancel printing" does.
        EXPECT_LT(ended->job, TPrintBounds::Cancel + TellingAfterCancel)
            << "the job ended " << ended->job.count() << " ms after the close";
        EXPECT_LT(ended->program, TPrintBounds::Quit)
            << "the program ended " << ended->program.count() << " ms after its close";
        EXPECT_EQ(MannerShown(*proxy, row.manner), "");
        return;
    }
    const TTold told = PrintInTheWindow(row.manner, row.action == TAction::CancelAt5s);
    ASSERT_TRUE(told.afterPrint.has_value()) << "the window never told how the job ended";
    EXPECT_EQ(MannerShown(*proxy, row.manner), "") << told.message.toStdString();
    if (row.action == TAction::CancelAt5s) {
        ASSERT_TRUE(told.afterCancel.has_value())
            << "the job ended before the cancel, " << told.afterPrint->count()
            << " ms after Print: " << told.message.toStdString();
        EXPECT_LT(*told.afterCancel, TPrintBounds::Cancel + TellingAfterCancel)
            << "told " << told.afterCancel->count() << " ms after the cancel: " << told.message.toStdString();
    }
    EXPECT_LT(*told.afterPrint, TPrintBounds::Job + Telling)
        << "told " << told.afterPrint->count() << " ms after Print: " << told.message.toStdString();
    // What the server did, and the one bound that was met.
    EXPECT_TRUE(told.message.contains(row.told)) << told.message.toStdString();
    EXPECT_LE(FiguresIn(told.message), 1) << told.message.toStdString();
}

// What the window says: the server's manner, and the one bound that was met
// (the server's 25 s of the job's 30 s).
constexpr const char* Silence = "did not answer within 25 s";
constexpr const char* Slowness = "answered too slowly (not all of its answers came within 25 s)";
constexpr const char* Cancelled = "printing was cancelled";
const TRow Rows[] = {
    {"Silent", TManner::Silent, TAction::Wait, Silence},
    {"SilentCancelled", TManner::Silent, TAction::CancelAt5s, Cancelled},
    {"SilentClosed", TManner::Silent, TAction::CloseAt5s, nullptr},
    {"PageHeld", TManner::PageHeldThenSilent, TAction::Wait, Slowness},
    {"PageHeldCancelled", TManner::PageHeldThenSilent, TAction::CancelAt5s, Cancelled},
    {"PageHeldClosed", TManner::PageHeldThenSilent, TAction::CloseAt5s, nullptr},
    {"Trickle20", TManner::Trickle20, TAction::Wait, Slowness},
    {"Trickle20Cancelled", TManner::Trickle20, TAction::CancelAt5s, Cancelled},
    {"Trickle20Closed", TManner::Trickle20, TAction::CloseAt5s, nullptr},
    {"Trickle60", TManner::Trickle60, TAction::Wait, Slowness},
    {"Trickle60Cancelled", TManner::Trickle60, TAction::CancelAt5s, Cancelled},
    {"Trickle60Closed", TManner::Trickle60, TAction::CloseAt5s, nullptr},
    {"ClosingThenUnreachable", TManner::ClosingThenUnreachable, TAction::Wait,
     "could not be reached again within 25 s"},
    {"ClosingThenUnreachableCancelled", TManner::ClosingThenUnreachable, TAction::CancelAt5s, Cancelled},
    {"ClosingThenUnreachableClosed", TManner::ClosingThenUnreachable, TAction::CloseAt5s, nullptr},
};

INSTANTIATE_TEST_SUITE_P(EveryManner, PrintBoundsTest, testing::ValuesIn(Rows),
                         [](const testing::TestParamInfo<TRow>& info) { return info.param.label; });

} // namespace
} // namespace qn
