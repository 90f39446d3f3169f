#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cups/cups.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ExampleWallets.h"
#include "app/MainForm.h"
#include "tests/app/WindowControls.h"
#include "tests/support/cups/BreakingProxy.h"
#include "tests/support/cups/PrintServer.h"

// The window hands a page to the tests' print server through a socket that
// breaks or stalls the connection (test::TBreakingProxy): what the window then
// says is what happened on the server, and the window keeps running.

// Failing checks on Qt strings print them as text.
static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace qn {
namespace {

using namespace std::chrono_literals;
using test::Control;
using TFault = test::TBreakingProxy::TFault;

constexpr const char* Queue = "QuillnestA4";
// Past the requests before the page (a few hundred bytes each) and well
// inside the page (over 30 KB): where a fault lands in the page.
constexpr std::size_t InsideThePage = 6000;

class PrinterHandOverTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(server.Start());
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(server.AddQueue(Queue, {"-o", "PageSize=A4"}));
        proxy = std::make_unique<test::TBreakingProxy>(server.Socket().toStdString());
        form = std::make_unique<TMainForm>([](int coin) { return test::ExampleWallets[coin]; },
                                           [this](const QString& message) { errors.push_back(message); });
        form->Printer().setPrinterName(Queue);
        form->SetPrintServerSilence(2s);
        form->show();
        // From here on the program reaches the server through the proxy.
        cupsSetServer(proxy->Address().c_str());
    }
    void TearDown() override {
        form.reset();
        cupsSetServer(server.Socket().toUtf8().constData());
    }

    QPushButton* PrintButton() { return Control<QPushButton>(*form, "PrintBtn"); }
    QString Status() { return form->statusBar()->currentMessage(); }

    // Clicks Print and runs the window's event loop until the print button
    // comes back (at most a minute); onItsWay looks at the window once while
    // the page is on its way. A timer of the window's thread ticks every 20
    // ms meanwhile.
    void PrintAndWait(const std::function<void()>& onItsWay = {}) {
        QTimer timer;
        ticks = 0;
        QObject::connect(&timer, &QTimer::timeout, [this] { ++ticks; });
        timer.start(20);
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(PrintButton(), Qt::LeftButton);
        if (onItsWay)
            onItsWay();
        ASSERT_TRUE(QTest::qWaitFor([this] { return PrintButton()->isEnabled(); }, 60000))
            << "still printing";
        took = std::chrono::milliseconds(clock.elapsed());
    }
    // The id of the one job the server holds; 0 when it holds none or more.
    int OnlyJob() {
        const QStringList jobs = server.Jobs(Queue);
        return jobs.size() == 1 ? jobs.front().toInt() : 0;
    }
    static QString NotPrinted(const QString& reason) {
        return QString("The wallet was not printed on the printer \"%1\": %2").arg(Queue, reason);
    }

    test::TPrintServer server;
    std::unique_ptr<test::TBreakingProxy> proxy;
    std::unique_ptr<TMainForm> form;
    std::vector<QString> errors;
    int ticks = 0;
    std::chrono::milliseconds took{0};
};

// A connection reset while the page is written, and one dropped after the
// last write (the server never got the page's end, and the program's writes
// all succeeded), are reported as not printed, in the status bar too, and the
// job the server made is cancelled, not left waiting for its page. The
// control row passes the proxy unharmed and prints.
TEST_F(PrinterHandOverTest, ABrokenConnectionIsReportedAsNotPrintedAndCancelsTheJob) {
    if (IsSkipped())
        return;
    const struct {
        TFault fault;
        const char* label;
        QString message; // its start; empty for a page printed
    } rows[] = {
        {TFault::None, "passing", {}},
        {TFault::Reset, "reset while writing", NotPrinted("the connection to the print server broke (")},
        {TFault::Drop, "dropped after the last write",
         NotPrinted("the connection to the print server broke (")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        errors.clear();
        const QStringList before = server.Jobs(Queue);
        proxy->Arm(row.fault, InsideThePage);
        ASSERT_NO_FATAL_FAILURE(PrintAndWait());
        QStringList jobs = server.Jobs(Queue);
        for (const QString& old : before)
            jobs.removeAll(old);
        ASSERT_EQ(jobs.size(), 1) << "one job was made: " << server.Log();
        const int job = jobs.front().toInt();
        std::map<std::string, std::string> state = server.JobAttributes(job);
        if (row.message.isEmpty()) {
            EXPECT_TRUE(errors.empty()) << errors.front().toStdString();
            EXPECT_EQ(Status(),
                      QString("The wallet page was sent to the printer %1 as job %2; its address is %3.")
                          .arg(Queue)
                          .arg(job)
                          .arg(QString::fromStdString(test::ExampleWallets[0].address)));
            EXPECT_EQ(state["number-of-documents"], "1");
            EXPECT_TRUE(server.WaitForCompletion(Queue, job)) << server.Log();
            continue;
        }
        EXPECT_TRUE(proxy->Fired());
        EXPECT_EQ(errors.size(), 1u) << Status().toStdString();
        if (errors.size() != 1)
            continue; // the next row still runs
        EXPECT_TRUE(errors[0].startsWith(row.message)) << errors[0].toStdString();
        EXPECT_TRUE(errors[0].contains(QString("job %1 was cancelled on the print server").arg(job)))
            << errors[0].toStdString();
        EXPECT_EQ(Status(), errors[0]);
        EXPECT_EQ(state["job-state"], "canceled");
        EXPECT_EQ(server.Jobs(Queue, "not-completed"), QStringList()) << "a job waits on the server";
    }
}

// A server that stops answering in the middle of the page: the window says
// the page is on its way, offers to cancel and keeps Print off; its event
// loop keeps running (its timer keeps firing); after the bound of silence
// (2 s here) the job ends as not printed, and is cancelled on the server.
TEST_F(PrinterHandOverTest, AStalledServerEndsTheJobWithinTheBoundWhileTheWindowRuns) {
    if (IsSkipped())
        return;
    proxy->Arm(TFault::Stall, InsideThePage);
    QString statusOnItsWay;
    bool cancelShown = false;
    bool printOff = false;
    int ticksOnItsWay = 0;
    // The job's folder in memory, where the page was written, is gone once
    // the page is open for the print server: a program ended during a long
    // wait leaves no copy of the keys behind.
    const QDir runtime(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    ASSERT_TRUE(runtime.exists()) << "the test process has no private runtime folder for the job's folder";
    QStringList spoolFoldersOnItsWay = {"(not looked at)"};
    ASSERT_NO_FATAL_FAILURE(PrintAndWait([&] {
        QTest::qWait(1000);
        spoolFoldersOnItsWay = runtime.entryList({"quillnest-print-*"}, QDir::Dirs | QDir::NoDotAndDotDot);
        statusOnItsWay = Status();
        const auto* cancel = Control<QToolButton>(*form, "CancelPrintBtn");
        cancelShown = cancel != nullptr && cancel->isVisible();
        printOff = !PrintButton()->isEnabled();
        ticksOnItsWay = ticks;
    }));
    EXPECT_EQ(statusOnItsWay, QString("Sending the wallet page to the printer %1…").arg(Queue));
    EXPECT_TRUE(cancelShown);
    EXPECT_TRUE(printOff);
    EXPECT_TRUE(spoolFoldersOnItsWay.isEmpty())
        << spoolFoldersOnItsWay.join(", ").toStdString() << " in " << runtime.path().toStdString();
    EXPECT_GT(ticksOnItsWay, 25) << "the timer fired " << ticksOnItsWay << " times in a second";
    EXPECT_GE(took, 2s);
    EXPECT_LT(took, 10s);
    EXPECT_TRUE(proxy->Fired());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].startsWith(NotPrinted("the print server 127.0.0.1:")) &&
                errors[0].contains(" did not answer for 2 s"))
        << errors[0].toStdString();
    EXPECT_EQ(Status(), errors[0]);
    const auto* cancel = Control<QToolButton>(*form, "CancelPrintBtn");
    EXPECT_TRUE(cancel != nullptr && !cancel->isVisible());
    const int job = OnlyJob();
    ASSERT_NE(job, 0) << server.Jobs(Queue).join(' ').toStdString();
    EXPECT_EQ(server.JobAttributes(job)["job-state"], "canceled");
}

// With the default bound of 30 s, the person's cancel ends the stalled job at
// once: through the status bar's button, or by closing the window, which
// waits for the hand-over. Either way the job is cancelled on the server.
TEST_F(PrinterHandOverTest, CancellingOrClosingEndsAStalledJobAtOnce) {
    if (IsSkipped())
        return;
    form->SetPrintServerSilence(30s);
    proxy->Arm(TFault::Stall, InsideThePage);
    ASSERT_NO_FATAL_FAILURE(PrintAndWait([&] {
        ASSERT_TRUE(QTest::qWaitFor([this] { return proxy->Fired(); }, 10000));
        auto* cancel = Control<QToolButton>(*form, "CancelPrintBtn");
        ASSERT_TRUE(cancel != nullptr && cancel->isVisible());
        QTest::mouseClick(cancel, Qt::LeftButton);
    }));
    EXPECT_LT(took, 10s);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].startsWith(NotPrinted("printing was cancelled, and job ")))
        << errors[0].toStdString();
    int job = OnlyJob();
    EXPECT_EQ(server.JobAttributes(job)["job-state"], "canceled");

    proxy->Arm(TFault::Stall, InsideThePage);
    QTest::mouseClick(PrintButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return proxy->Fired(); }, 10000));
    QElapsedTimer clock;
    clock.start();
    form->close();
    EXPECT_LT(clock.elapsed(), 10000);
    QStringList jobs = server.Jobs(Queue);
    jobs.removeAll(QString::number(job));
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(server.JobAttributes(jobs.front().toInt())["job-state"], "canceled");
    EXPECT_EQ(server.Jobs(Queue, "not-completed"), QStringList());
}

// While a page is on its way, Printer setup waits too (its dialog would ask
// the print server for its printers on the window's thread): its button is
// off, and a click on it opens nothing. It comes back with Print when the job
// has ended.
TEST_F(PrinterHandOverTest, PrinterSetupWaitsWhileAPageIsOnItsWay) {
    if (IsSkipped())
        return;
    form->SetPrintServerSilence(30s);
    proxy->Arm(TFault::Stall, InsideThePage);
    auto* setup = Control<QPushButton>(*form, "PrinterSetupBtn");
    bool setupOff = false;
    QStringList opened;
    ASSERT_NO_FATAL_FAILURE(PrintAndWait([&] {
        ASSERT_TRUE(QTest::qWaitFor([this] { return proxy->Fired(); }, 10000));
        setupOff = !setup->isEnabled();
        // A dialog that opens all the same is noted and closed, so that the
        // test goes on.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&opened] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                opened << dialog->metaObject()->className();
                dialog->reject();
            }
        });
        watch.start(10);
        QTest::mouseClick(setup, Qt::LeftButton);
        QTest::qWait(500);
        watch.stop();
        QTest::mouseClick(Control<QToolButton>(*form, "CancelPrintBtn"), Qt::LeftButton);
    }));
    EXPECT_TRUE(setupOff);
    EXPECT_EQ(opened, QStringList());
    EXPECT_TRUE(setup->isEnabled());
}

// A print server that is gone is named as the cause, with what to do; the
// printer is not blamed.
TEST_F(PrinterHandOverTest, AServerThatIsGoneIsNamedAsTheCause) {
    if (IsSkipped())
        return;
    const std::string address = proxy->Address();
    proxy.reset(); // nothing listens there any more
    ASSERT_NO_FATAL_FAILURE(PrintAndWait());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].toStdString(),
              NotPrinted(QString::fromStdString("the print server " + address +
                                                " cannot be reached. Check that the print service is running "
                                                "and that this computer can reach it, then print again."))
                  .toStdString());
    EXPECT_EQ(Status(), errors[0]);
    EXPECT_EQ(server.Jobs(Queue), QStringList());
}

// The server made the job, and its answer never came (the connection stalls
// right after the request to make it): the program looks for the job and
// cancels it, so that none waits on the server for a page.
TEST_F(PrinterHandOverTest, AJobMadeWithoutAnAnswerIsFoundAndCancelled) {
    if (IsSkipped())
        return;
    // The look-up of the printer takes some 2.3 to 2.6 KB of the connection,
    // the request that makes the job ends past 3.5 KB: the count lands in it.
    proxy->Arm(TFault::HoldAnswer, 3000);
    ASSERT_NO_FATAL_FAILURE(PrintAndWait());
    EXPECT_TRUE(proxy->Fired());
    ASSERT_EQ(errors.size(), 1u) << Status().toStdString();
    const int job = OnlyJob();
    ASSERT_NE(job, 0) << server.Jobs(Queue).join(' ').toStdString();
    EXPECT_TRUE(errors[0].contains(QString("job %1, made without an answer, was cancelled").arg(job)))
        << errors[0].toStdString();
    EXPECT_EQ(server.JobAttributes(job)["job-state"], "canceled");
    EXPECT_EQ(server.Jobs(Queue, "not-completed"), QStringList());
}

} // namespace
} // namespace qn
