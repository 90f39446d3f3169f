#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <cups/cups.h>
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "PrintChildren.h"
#include "app/MainForm.h"
#include "print/PrinterHandOver.h"
#include "tests/app/WindowControls.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/cups/BreakingProxy.h"
#include "tests/support/cups/PrintServer.h"
#include "tests/wallet/ExampleWallets.h"

// The window hands a page to the tests' print server through a socket that
// breaks or stalls the connection (test::TBreakingProxy): what the window then
// says is what happened on the server, and the window keeps running.

namespace qn {
namespace {

using namespace std::chrono_literals;
using test::Control;
using TFault = test::TBreakingProxy::TFault;

constexpr const char* Queue = "QuillnestA4";
constexpr std::size_t InsideThePage = test::TBreakingProxy::InsideThePage;

class PrinterHandOverTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(server.Start());
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(server.AddQueue(Queue, {"-o", "PageSize=A4"}));
        proxy = std::make_unique<test::TBreakingProxy>(server.Socket().toStdString());
        NewForm();
        // From here on the program reaches the server through the proxy.
        cupsSetServer(proxy->Address().c_str());
    }
    // A new window on the screen, printing to the queue (after one closed).
    void NewForm() {
        form = std::make_unique<TMainForm>([](int coin) { return test::ExampleWallets[coin]; },
                                           [this](const QString& message) { errors.push_back(message); });
        form->Printer().setPrinterName(Queue);
        form->SetPrintServerTimeLimit(2s);
        form->show();
    }
    void TearDown() override {
        form.reset();
        EXPECT_TRUE(HandOversEnd(20000)) << "a hand-over still runs after its window went";
        cupsSetServer(server.Socket().toUtf8().constData());
    }

    QPushButton* PrintButton() { return Control<QPushButton>(*form, "PrintBtn"); }
    QString Status() { return test::StatusText(*form); }

    // Clicks Print and runs the window's event loop until the print button
    // comes back (at most a minute); onItsWay looks at the window once while
    // the page is on its way.
    void PrintAndWait(const std::function<void()>& onItsWay = {}) {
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
    // Whether a hand-over's thread still runs: the window lets go of a page
    // on its way when it closes, and does not wait for it.
    static bool HandOverRuns() {
        for (const auto* handOver : qApp->findChildren<TPrinterHandOver*>(Qt::FindDirectChildrenOnly))
            for (const auto* thread : handOver->findChildren<QThread*>())
                if (thread->isRunning())
                    return true;
        return false;
    }
    // Runs the event loop until every hand-over has ended and is gone, at
    // most ms.
    static bool HandOversEnd(int ms) {
        return QTest::qWaitFor([] { return qApp->findChildren<TPrinterHandOver*>().isEmpty(); }, ms);
    }
    static QString NotPrinted(const QString& reason) {
        return QString("The wallet was not printed on the printer \"%1\": %2").arg(Queue, reason);
    }

    test::TPrintServer server;
    std::unique_ptr<test::TBreakingProxy> proxy;
    std::unique_ptr<TMainForm> form;
    std::vector<QString> errors;
    std::chrono::milliseconds took{0};
};

// A connection that breaks inside the page, reset or dropped, while the
// program waits for the server's answer to the page: the page (some 30 KB)
// fits in the socket buffers between the program and the proxy, so the
// program's writes all succeed, and the broken connection is seen when the
// answer is read (a reset while the program is still writing needs a larger
// page: CupsPrinterTest). It is reported as not printed, at that step, in the
// status bar too, and the job the server made is cancelled, not left waiting
// for its page. The control row passes the proxy unharmed and prints.
TEST_F(PrinterHandOverTest, ABrokenConnectionIsReportedAsNotPrintedAndCancelsTheJob) {
    if (IsSkipped())
        return;
    const struct {
        TFault fault;
        const char* label;
        QString message; // its start; empty for a page printed
    } rows[] = {
        {TFault::None, "passing", {}},
        {TFault::Reset, "reset while the answer to the page is awaited",
         NotPrinted("the connection to the print server broke (")},
        {TFault::Drop, "dropped while the answer to the page is awaited",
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
        EXPECT_TRUE(errors[0].contains(QString(") before the server confirmed that it has the whole page, "
                                               "and job %1 was cancelled on the print server")
                                           .arg(job)))
            << errors[0].toStdString();
        EXPECT_EQ(Status(), errors[0]);
        EXPECT_EQ(state["job-state"], "canceled");
        EXPECT_EQ(server.Jobs(Queue, "not-completed"), QStringList()) << "a job waits on the server";
    }
}

// A server that stops answering in the middle of the page: the window says
// the page is on its way, offers to cancel and keeps Print off; the server
// is given three quarters of the job's time (1.5 s of 2 s here) to answer, and
// the job ends as not printed within the job's time, cancelled on the server
// in the rest.
TEST_F(PrinterHandOverTest, AStalledServerEndsTheJobWithinTheBoundWhileTheWindowRuns) {
    if (IsSkipped())
        return;
    proxy->Arm(TFault::Stall, InsideThePage);
    QString statusOnItsWay;
    bool cancelShown = false;
    bool printOff = false;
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
    }));
    EXPECT_EQ(statusOnItsWay, QString("Sending the wallet page to the printer %1…").arg(Queue));
    EXPECT_TRUE(cancelShown);
    EXPECT_TRUE(printOff);
    EXPECT_TRUE(spoolFoldersOnItsWay.isEmpty())
        << spoolFoldersOnItsWay.join(", ").toStdString() << " in " << runtime.path().toStdString();
    EXPECT_GE(took, 1500ms);
    EXPECT_LT(took, 3s);
    EXPECT_TRUE(proxy->Fired());
    ASSERT_EQ(errors.size(), 1u);
    // It answered the requests before the page.
    EXPECT_TRUE(errors[0].startsWith(NotPrinted("the print server 127.0.0.1:")) &&
                errors[0].contains(" answered too slowly (not all of its answers came within 1.5 s)"))
        << errors[0].toStdString();
    EXPECT_EQ(Status(), errors[0]);
    const auto* cancel = Control<QToolButton>(*form, "CancelPrintBtn");
    EXPECT_TRUE(cancel != nullptr && !cancel->isVisible());
    const int job = OnlyJob();
    ASSERT_NE(job, 0) << server.Jobs(Queue).join(' ').toStdString();
    EXPECT_EQ(server.JobAttributes(job)["job-state"], "canceled");
}

// Notes every paint of a widget: its size then, and whether a page was on its
// way to the printer then.
class TPaintWatch : public QObject {
  public:
    struct TPaint {
        QSize size;
        bool onItsWay;
    };

    TPaintWatch(QWidget& widget, std::function<bool()> onItsWay)
        : FWidget(widget), FOnItsWay(std::move(onItsWay)) {
        FWidget.installEventFilter(this);
    }
    ~TPaintWatch() override { FWidget.removeEventFilter(this); }

    // The first paint at another size than size; none while there was none.
    std::optional<TPaint> PaintNotAt(const QSize& size) const {
        for (const TPaint& paint : FPaints)
            if (paint.size != size)
                return paint;
        return std::nullopt;
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &FWidget && event->type() == QEvent::Paint)
            FPaints.push_back({FWidget.size(), FOnItsWay()});
        return false;
    }

  private:
    QWidget& FWidget;
    std::function<bool()> FOnItsWay;
    std::vector<TPaint> FPaints;
};

// The window answers the person while a page is on its way, in this order:
// the server's side holds the job (a connection stalled inside the page);
// meanwhile the person steps the zoom up in the zoom field, and the preview is
// painted at its new size while the page is still on its way (Print off, the
// status bar saying so); only then the person's cancel lets the job go, and it
// ends as not printed.
TEST_F(PrinterHandOverTest, TheWindowAnswersThePersonWhileAPageIsOnItsWay) {
    if (IsSkipped())
        return;
    form->SetPrintServerTimeLimit(30s);
    proxy->Arm(TFault::Stall, InsideThePage);
    const QString sending = QString("Sending the wallet page to the printer %1…").arg(Queue);
    auto* preview = Control<QWidget>(*form, "PaintBox1");
    auto* zoom = Control<QSpinBox>(*form, "ZoomEd");
    ASSERT_TRUE(preview != nullptr && zoom != nullptr);
    const TPaintWatch watch(*preview, [&] { return !PrintButton()->isEnabled() && Status() == sending; });
    std::optional<TPaintWatch::TPaint> zoomed;
    ASSERT_NO_FATAL_FAILURE(PrintAndWait([&] {
        ASSERT_TRUE(QTest::qWaitFor([this] { return proxy->Fired(); }, 10000));
        const QSize before = preview->size();
        const int zoomBefore = zoom->value();
        zoom->setFocus();
        QTest::keyClick(zoom, Qt::Key_Up);
        EXPECT_EQ(zoom->value(), zoomBefore + zoom->singleStep());
        EXPECT_TRUE(QTest::qWaitFor([&] { return watch.PaintNotAt(before).has_value(); }, 10000))
            << "the preview was not painted at its new size";
        zoomed = watch.PaintNotAt(before);
        auto* cancel = Control<QToolButton>(*form, "CancelPrintBtn");
        if (cancel != nullptr && cancel->isVisible())
            QTest::mouseClick(cancel, Qt::LeftButton);
    }));
    ASSERT_TRUE(zoomed.has_value());
    EXPECT_TRUE(zoomed->onItsWay) << "the zoom was handled only after the page's hand-over had ended";
    ASSERT_EQ(errors.size(), 1u) << Status().toStdString();
    EXPECT_TRUE(errors[0].startsWith(NotPrinted("printing was cancelled"))) << errors[0].toStdString();
}

// With the default bound of 30 s, the person's cancel ends the stalled job at
// once: through the status bar's button, or by closing the window. Either way
// the job is cancelled on the server. The window closes without waiting for
// that: with the server's answers to the clean-up coming late, its hand-over
// still runs once the window has closed, and ends on its own.
TEST_F(PrinterHandOverTest, CancellingOrClosingEndsAStalledJobAtOnce) {
    if (IsSkipped())
        return;
    form->SetPrintServerTimeLimit(30s);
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
    proxy->SetLate(300ms);
    form->close();
    EXPECT_TRUE(HandOverRuns()) << "the window waited for the print server as it closed";
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(HandOversEnd(20000));
    EXPECT_LT(clock.elapsed(), 10000);
    QStringList jobs = server.Jobs(Queue);
    jobs.removeAll(QString::number(job));
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(server.JobAttributes(jobs.front().toInt())["job-state"], "canceled");
    EXPECT_EQ(server.Jobs(Queue, "not-completed"), QStringList());
}

// The program ends (its event loop quits) with a window closed while its page
// was on its way: the end waits for the hand-over, which cancels the job on
// the server although the server's answers come late, and no thread of it is
// left running once the event loop has ended.
TEST_F(PrinterHandOverTest, TheProgramEndsOnlyOnceAClosedWindowsJobIsCancelled) {
    if (IsSkipped())
        return;
    form->SetPrintServerTimeLimit(30s);
    proxy->Arm(TFault::Stall, InsideThePage);
    QTest::mouseClick(PrintButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return proxy->Fired(); }, 10000));
    proxy->SetLate(300ms);
    QTimer::singleShot(0, form.get(), [this] {
        form->close();
        QCoreApplication::quit();
    });
    QElapsedTimer clock;
    clock.start();
    QCoreApplication::exec();
    EXPECT_FALSE(HandOverRuns()) << "the event loop ended with a hand-over's thread running";
    EXPECT_LT(clock.elapsed(), TPrinterHandOver::EndWait.count());
    const int job = OnlyJob();
    ASSERT_NE(job, 0) << server.Jobs(Queue).join(' ').toStdString();
    EXPECT_EQ(server.JobAttributes(job)["job-state"], "canceled");
    EXPECT_TRUE(errors.empty()) << errors.front().toStdString();
}

// The server takes the page, then holds every answer: its answer to the page
// and those on every new connection. Given up by the job's time limit (6 s
// here, the server given 4.5 s to answer), the check whether the server holds
// the page and the cancel of the job included, the window says within that
// time that whether the wallet was printed is not known; the person's cancel
// (with the default limit) ends it within about a second, the cancel of the
// job on the server included.
TEST_F(PrinterHandOverTest, AServerSilentOnceItHasThePageKeepsTheBounds) {
    if (IsSkipped())
        return;
    for (const bool cancelling : {false, true}) {
        SCOPED_TRACE(cancelling ? "Cancel printing" : "the time limit");
        errors.clear();
        proxy->SetLate(0ms);
        form->SetPrintServerTimeLimit(cancelling ? 30s : 6s);
        proxy->Arm(TFault::HoldAnswer, InsideThePage);
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(PrintButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([this] { return proxy->Fired(); }, 10000));
        proxy->SetLate(1h);
        const int job = proxy->LastJobId();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return server.JobAttributes(job)["number-of-documents"] == "1"; }, 10000))
            << "the server did not get the page of job " << job << ": "
            << testing::PrintToString(server.JobAttributes(job));
        if (cancelling) {
            ASSERT_FALSE(PrintButton()->isEnabled()) << Status().toStdString();
            clock.restart();
            QTest::mouseClick(Control<QToolButton>(*form, "CancelPrintBtn"), Qt::LeftButton);
        }
        ASSERT_TRUE(QTest::qWaitFor([this] { return PrintButton()->isEnabled(); }, 60000));
        const auto took = std::chrono::milliseconds(clock.elapsed());
        EXPECT_LT(took, cancelling ? 1500ms : 7s) << "the job ended after " << took.count() << " ms";
        ASSERT_EQ(errors.size(), 1u) << Status().toStdString();
        EXPECT_TRUE(errors[0].startsWith(
            QString("Whether the wallet was printed on the printer \"%1\" is not known: %2")
                .arg(Queue, cancelling ? "printing was cancelled; job " : "the print server 127.0.0.1:")))
            << errors[0].toStdString();
        EXPECT_TRUE(
            cancelling ||
            errors[0].contains(" answered too slowly (not all of its answers came within 4.5 s); job "))
            << errors[0].toStdString();
    }
}

// The program ends within its bound, however the server answers: a window
// closed while its page was on its way lets the job go at once, and the
// cancel of the job on a server that holds every answer is given up within
// about a second, so that the event loop's end does not wait for it longer.
TEST_F(PrinterHandOverTest, TheProgramEndsWithinItsBoundWhenTheServerHoldsEveryAnswer) {
    if (IsSkipped())
        return;
    form->SetPrintServerTimeLimit(30s);
    proxy->Arm(TFault::Stall, InsideThePage);
    QTest::mouseClick(PrintButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return proxy->Fired(); }, 10000));
    proxy->SetLate(1h);
    QTimer::singleShot(0, form.get(), [this] {
        form->close();
        QCoreApplication::quit();
    });
    QElapsedTimer clock;
    clock.start();
    QCoreApplication::exec();
    EXPECT_FALSE(HandOverRuns()) << "the event loop ended with a hand-over's thread running";
    EXPECT_LT(clock.elapsed(), 3000) << "the end waited " << clock.elapsed() << " ms for the print server";
}

// While a page is on its way, Printer setup waits too (its dialog would ask
// the print server for its printers on the window's thread): its button is
// off, and a click on it opens nothing. It comes back with Print when the job
// has ended.
TEST_F(PrinterHandOverTest, PrinterSetupWaitsWhileAPageIsOnItsWay) {
    if (IsSkipped())
        return;
    form->SetPrintServerTimeLimit(30s);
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
    proxy->ArmAt(TFault::HoldAnswer, IPP_OP_CREATE_JOB);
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

// The steps of a hand-over, each as the proxy finds it: the fault meets the
// request that begins the step, and the program is then inside that step.
struct TStep {
    const char* label;
    TFault fault;
    int operation; // ipp_op_t
    int nth;       // the operation's nth request
};
const TStep LookingUpThePrinter{"looking up the printer", TFault::TrickleAnswer,
                                IPP_OP_GET_PRINTER_ATTRIBUTES, 1};
const TStep LookingUpItsOptions{"looking up its saved options", TFault::TrickleAnswer,
                                IPP_OP_CUPS_GET_PRINTERS, 1};
const TStep MakingTheJob{"making the job", TFault::TrickleAnswer, IPP_OP_CREATE_JOB, 1};
const TStep SendingThePage{"sending the page", TFault::TrickleRequest, IPP_OP_SEND_DOCUMENT, 1};
const TStep ReadingTheAnswer{"reading the answer to the page", TFault::TrickleAnswer, IPP_OP_SEND_DOCUMENT,
                             1};

// The jobs on the queue that are not among before.
QStringList NewJobs(const test::TPrintServer& server, const QStringList& before) {
    QStringList jobs = server.Jobs(Queue);
    for (const QString& old : before)
        jobs.removeAll(old);
    return jobs;
}

// A server 60 ms away (every answer that late: never silent for the 0.1 s
// that libcups waits between looks at the cancel), and at each step of the
// hand-over an answer that comes a few bytes at a time or a page taken
// slowly: the person's cancel, through the status bar's button or by closing
// the window, ends the job within about a second wherever it is (the closed
// window does not wait for it: the hand-over ends on its own), the job is
// cancelled on the server, and the window says the wallet was not printed.
// The queue is paused, so that a page the server holds whole waits there and
// can be cancelled.
TEST_F(PrinterHandOverTest, CancellingOrClosingEndsTheJobAtEveryStepOfASlowServer) {
    if (IsSkipped())
        return;
    ASSERT_EQ(server.Run("cupsdisable", {Queue}), 0) << server.Log();
    form->SetPrintServerTimeLimit(30s);
    proxy->SetLate(60ms);
    for (const TStep& step :
         {LookingUpThePrinter, LookingUpItsOptions, MakingTheJob, SendingThePage, ReadingTheAnswer})
        for (const bool closing : {false, true}) {
            SCOPED_TRACE(std::string(step.label) + (closing ? ", closing the window" : ", Cancel printing"));
            errors.clear();
            const QStringList before = server.Jobs(Queue);
            proxy->ArmAt(step.fault, step.operation, step.nth);
            QTest::mouseClick(PrintButton(), Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitFor([this] { return proxy->Fired(); }, 10000))
                << "the step never came; requests: " << testing::PrintToString(proxy->Operations());
            QTest::qWait(300); // well inside the step
            ASSERT_FALSE(PrintButton()->isEnabled()) << "the job ended by itself: " << Status().toStdString();
            QElapsedTimer clock;
            clock.start();
            if (closing) {
                form->close();
                EXPECT_TRUE(HandOversEnd(60000));
            } else {
                auto* cancel = Control<QToolButton>(*form, "CancelPrintBtn");
                ASSERT_TRUE(cancel != nullptr && cancel->isVisible());
                QTest::mouseClick(cancel, Qt::LeftButton);
                EXPECT_TRUE(QTest::qWaitFor([this] { return PrintButton()->isEnabled(); }, 60000));
            }
            const auto took = std::chrono::milliseconds(clock.elapsed());
            EXPECT_LT(took, 1500ms) << "the job ended " << took.count() << " ms after the person's cancel";
            if (closing) {
                EXPECT_TRUE(errors.empty()) << errors.front().toStdString();
            } else {
                // Every row runs, whatever the last one did.
                EXPECT_EQ(errors.size(), 1u) << Status().toStdString();
                EXPECT_TRUE(Status().startsWith(NotPrinted("printing was cancelled")))
                    << Status().toStdString();
                EXPECT_TRUE(!errors.empty() && errors.back() == Status()) << "the message was not shown";
            }
            for (const QString& job : NewJobs(server, before))
                EXPECT_EQ(server.JobAttributes(job.toInt())["job-state"], "canceled")
                    << "job " << job.toStdString();
            EXPECT_EQ(server.Jobs(Queue, "not-completed"), QStringList()) << "a job waits on the server";
            if (closing)
                NewForm();
        }
}

// A server that answers a few bytes at a time is never silent, yet the
// hand-over ends within its time limit (the server given 1.5 s of 2 s here), at
// any step: the job is not printed (the server answered too slowly), and is
// cancelled on the server; where the server already holds the whole page, the
// job is the server's and counts as sent.
TEST_F(PrinterHandOverTest, ATricklingServerIsEndedByTheTimeLimitAtEveryStep) {
    if (IsSkipped())
        return;
    ASSERT_EQ(server.Run("cupsdisable", {Queue}), 0) << server.Log();
    const struct {
        TStep step;
        bool sent;
    } rows[] = {{LookingUpThePrinter, false},
                {LookingUpItsOptions, false},
                {MakingTheJob, false},
                {ReadingTheAnswer, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.step.label);
        errors.clear();
        const QStringList before = server.Jobs(Queue);
        proxy->ArmAt(row.step.fault, row.step.operation, row.step.nth);
        ASSERT_NO_FATAL_FAILURE(PrintAndWait());
        EXPECT_TRUE(proxy->Fired()) << testing::PrintToString(proxy->Operations());
        EXPECT_GE(took, 1500ms);
        EXPECT_LT(took, 3s);
        const QStringList jobs = NewJobs(server, before);
        if (row.sent) {
            // The queue is paused (it keeps the jobs for the test to read), which
            // the window says in a message besides.
            ASSERT_EQ(jobs.size(), 1);
            const QString sent =
                QString("The wallet page was sent to the printer %1 as job %2").arg(Queue, jobs.front());
            EXPECT_TRUE(Status().startsWith(sent + " and waits on the print server: the printer is paused"))
                << Status().toStdString();
            ASSERT_EQ(errors.size(), 1u) << Status().toStdString();
            EXPECT_TRUE(errors[0].startsWith(sent)) << errors[0].toStdString();
            EXPECT_EQ(server.JobAttributes(jobs.front().toInt())["number-of-documents"], "1");
            ASSERT_EQ(server.Run("cancel", {"-a", Queue}), 0) << server.Log();
            continue;
        }
        ASSERT_EQ(errors.size(), 1u) << Status().toStdString();
        EXPECT_TRUE(errors[0].startsWith(NotPrinted(
            QString::fromStdString("the print server " + proxy->Address() +
                                   " answered too slowly (not all of its answers came within 1.5 s)"))))
            << errors[0].toStdString();
        for (const QString& job : jobs)
            EXPECT_EQ(server.JobAttributes(job.toInt())["job-state"], "canceled")
                << "job " << job.toStdString();
        EXPECT_EQ(server.Jobs(Queue, "not-completed"), QStringList()) << "a job waits on the server";
    }
}

// A pseudo-terminal on which a line was typed: a child's controlling
// terminal, standard input and standard error (TChildProcess's session).
class TPseudoTerminal {
  public:
    static constexpr std::string_view Typed = "secret\n";

    TPseudoTerminal() {
        EXPECT_EQ(openpty(&FMaster, &FTerminal, nullptr, nullptr, nullptr), 0) << std::strerror(errno);
        fcntl(FMaster, F_SETFD, FD_CLOEXEC);
        fcntl(FTerminal, F_SETFD, FD_CLOEXEC);
        fcntl(FMaster, F_SETFL, O_NONBLOCK);
        EXPECT_EQ(write(FMaster, Typed.data(), Typed.size()), ssize_t(Typed.size()));
    }
    ~TPseudoTerminal() {
        close(FMaster);
        close(FTerminal);
    }
    TPseudoTerminal(const TPseudoTerminal&) = delete;
    TPseudoTerminal& operator=(const TPseudoTerminal&) = delete;

    int Terminal() const { return FTerminal; }
    // How much of the typed line no one has read.
    int Unread() const {
        int waiting = -1;
        EXPECT_EQ(ioctl(FTerminal, TIOCINQ, &waiting), 0);
        return waiting;
    }
    // All that the terminal showed so far (the typed line's echo first).
    const std::string& Shown() {
        char piece[4096];
        for (ssize_t length; (length = read(FMaster, piece, sizeof(piece))) > 0;)
            FShown.append(piece, std::size_t(length));
        return FShown;
    }

  private:
    int FMaster = -1;
    int FTerminal = -1;
    std::string FShown;
};

// A print server that asks for a password to make the job: the program, as
// the printing tests' child in a session of its own, never prompts for one,
// with no terminal at all nor with a pseudo-terminal as its controlling
// terminal, standard input and standard error, where the typed line stays
// unread; no prompt shows there or on its standard output. The job ends at once, and the window says that
// the server asks for a password for this user, and what to do. The control
// run shows that the probe sees a prompt: lp, which asks the way libcups does
// on its own, prompts on its standard output and reads the typed line.
TEST_F(PrinterHandOverTest, AServerThatAsksForAPasswordNeverPromptsOnATerminal) {
    if (IsSkipped())
        return;
    const QString locked = "QuillnestPassword";
    ASSERT_NO_FATAL_FAILURE(
        server.AddQueue(locked, {"-o", QString("printer-op-policy=") + test::TPrintServer::PasswordPolicy}));
    {
        SCOPED_TRACE("control: lp");
        TPseudoTerminal terminal;
        test::TChildProcess lp(
            {"lp", "-h", proxy->Address(), "-d", locked.toStdString(), QN_SOURCE_DIR "/README.md"}, {}, false,
            terminal.Terminal());
        // libcups prompts on standard output, and reads the controlling terminal.
        const auto shown = [&] { return lp.Output() + lp.Errors() + terminal.Shown(); };
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return shown().find("Password for ") != std::string::npos; }, 10000))
            << shown();
        EXPECT_TRUE(QTest::qWaitFor([&] { return terminal.Unread() == 0; }, 10000)) << terminal.Unread();
    }
    const std::string asks =
        "The wallet was not printed on the printer \"" + locked.toStdString() + "\": the print server " +
        proxy->Address() + " asks for a password for the user \"" + cupsUser() +
        "\", and this program does not send passwords: ask whoever runs the print server to let \"" +
        cupsUser() +
        "\" print there without one, or choose another printer or \"Print to File (PDF)\" in Printer setup.";
    for (const bool withTerminal : {false, true}) {
        SCOPED_TRACE(withTerminal ? "with a pseudo-terminal" : "without a terminal");
        std::optional<TPseudoTerminal> terminal;
        if (withTerminal)
            terminal.emplace();
        test::TChildProcess child(
            {test::ThisProgram(), PrintToPrinterChildArgument, "window-full", locked.toStdString(), "0"},
            {{"CUPS_SERVER", proxy->Address()}}, false,
            terminal ? terminal->Terminal() : test::TChildProcess::NoTerminal);
        const auto end = child.Wait(60s);
        const std::string report = child.Output();
        const std::string shown = report + child.Errors() + (terminal ? terminal->Shown() : std::string());
        ASSERT_TRUE(end.has_value()) << "the child still waited after a minute: " << report << shown;
        EXPECT_EQ(Reported(report, "handed-over"), "1") << report;
        EXPECT_EQ(Reported(report, "error").toStdString(), asks) << report;
        EXPECT_EQ(Reported(report, "status").toStdString(), asks) << report;
        EXPECT_EQ(shown.find("Password for "), std::string::npos) << shown;
        if (terminal) {
            EXPECT_EQ(terminal->Unread(), int(TPseudoTerminal::Typed.size())) << "the typed line was read";
        }
    }
    EXPECT_EQ(server.Jobs(locked), QStringList());
}

// A server far away: every answer comes that much later. The window prints at
// each distance, as lp prints through the same proxy, and says so.
TEST_F(PrinterHandOverTest, AServerFarAwayPrintsAtEveryDistance) {
    if (IsSkipped())
        return;
    form->SetPrintServerTimeLimit(30s);
    for (const auto late : {0ms, 60ms, 120ms, 200ms, 500ms}) {
        SCOPED_TRACE(std::to_string(late.count()) + " ms late");
        errors.clear();
        proxy->SetAnswerDelay(late);
        const QStringList before = server.Jobs(Queue);
        ASSERT_NO_FATAL_FAILURE(PrintAndWait());
        EXPECT_TRUE(errors.empty()) << errors.front().toStdString();
        const QStringList jobs = NewJobs(server, before);
        ASSERT_EQ(jobs.size(), 1) << Status().toStdString();
        EXPECT_TRUE(Status().startsWith(
            QString("The wallet page was sent to the printer %1 as job %2;").arg(Queue, jobs.front())))
            << Status().toStdString();
        EXPECT_TRUE(server.WaitForCompletion(Queue, jobs.front().toInt())) << server.Log();
    }
}

} // namespace
} // namespace qn
