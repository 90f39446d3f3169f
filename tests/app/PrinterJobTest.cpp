#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "ExampleWallets.h"
#include "PrintChildren.h"
#include "app/MainForm.h"
#include "app/PrintJob.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/cups/PrintServer.h"

// Printer jobs on a print server of the test's own (test::TPrintServer), run
// in a child of the test program whose CUPS_SERVER names that server: the
// print system's client library and the toolkit's printer list both take the
// server from the environment of the process, and no job can reach any other.
// The child reports on standard output, one "<what> <value>" line per fact.

// Failing checks on Qt strings print them as text.
static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace qn {
namespace {

// A failing open that strace records: it marks where a step of the child
// begins and ends in the trace.
void Mark(const char* step) {
    const int fd = open((std::string("/proc/self/quillnest-step-") + step).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0)
        close(fd);
}

// A job of one small page through TPrintJob, with the paper, orientation and
// copies chosen as Printer setup would leave them.
void PrintTestPage(const QString& queue, const QString& paper, bool landscape, int copies) {
    QPrinter chosen(QPrinter::HighResolution);
    chosen.setPrinterName(queue);
    std::printf("format %d\n", int(chosen.outputFormat()));
    chosen.setPageSize(QPageSize(paper == "Letter" ? QPageSize::Letter : QPageSize::A4));
    chosen.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    chosen.setCopyCount(copies);
    TPrintJob job(chosen, "Paper wallet");
    QPainter painter(&job.Device());
    painter.drawText(100, 100, "test page");
    painter.end();
    const TPrintResult result = job.Finish();
    std::printf("job %d %lld %s\n", result.jobId, (long long)result.bytes, qPrintable(result.destination));
}

// The chosen printer is removed from the server after it was chosen.
void PrintToRemovedPrinter(const QString& queue) {
    QPrinter chosen(QPrinter::HighResolution);
    chosen.setPrinterName(queue);
    std::printf("format %d\n", int(chosen.outputFormat()));
    std::printf("removed %d\n", QProcess::execute("/usr/sbin/lpadmin", {"-x", queue}));
    TPrintJob job(chosen, "Paper wallet");
    QPainter painter(&job.Device());
    painter.end();
    job.Finish();
    std::printf("job finished\n");
}

// Prints the example wallet through the window, as the person does. With
// control, Qt's own print path prints a page first, to show that the trace
// sees the copy that path writes to the temporary folder. With fileSizeLimit,
// no file may grow past that many bytes (a full spool folder).
void PrintThroughTheWindow(const QString& queue, bool control, rlim_t fileSizeLimit) {
    if (control) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(queue);
        Mark("control-begins");
        QPainter painter(&printer);
        painter.drawText(100, 100, "control page");
        painter.end();
        Mark("control-ends");
    }
    std::vector<QString> errors;
    TMainForm form([](int coin) { return test::ExampleWallets[coin]; },
                   [&errors](const QString& message) { errors.push_back(message); });
    form.Printer().setPrinterName(queue);
    if (fileSizeLimit != 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = fileSizeLimit;
        std::printf("limited %d\n", setrlimit(RLIMIT_FSIZE, &limit));
    }
    Mark("program-begins");
    auto* print = form.findChild<QPushButton*>("PrintBtn");
    QTest::mouseClick(print, Qt::LeftButton);
    std::printf("handed-over %d\n", int(QTest::qWaitFor([print] { return print->isEnabled(); }, 60000)));
    Mark("program-ends");
    for (const QString& error : errors)
        std::printf("error %s\n", qPrintable(error));
    std::printf("status %s\n", qPrintable(form.statusBar()->currentMessage()));
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        std::printf("runtime-left %lld\n",
                    (long long)QDir(runtime).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

} // namespace

int RunPrinterJobChild(const QStringList& arguments) {
    const QString scenario = arguments.value(0);
    const QString queue = arguments.value(1);
    try {
        if (scenario == "job")
            PrintTestPage(queue, arguments.value(2), arguments.value(3) == "landscape",
                          arguments.value(4).toInt());
        else if (scenario == "removed")
            PrintToRemovedPrinter(queue);
        else if (scenario == "window")
            PrintThroughTheWindow(queue, true, 0);
        else if (scenario == "window-full")
            PrintThroughTheWindow(queue, false, arguments.value(2).toULongLong());
        else
            return 2;
    } catch (const std::exception& error) {
        std::printf("error %s\n", error.what());
    }
    return 0;
}

namespace {

constexpr const char* A4Queue = "QuillnestA4";
constexpr const char* LetterQueue = "QuillnestLetter";

// The value of the first "<what> <value>" line of a child's report.
QString Reported(const std::string& report, const QString& what) {
    const QRegularExpressionMatch match =
        QRegularExpression("^" + what + " (.*)$", QRegularExpression::MultilineOption)
            .match(QString::fromStdString(report));
    return match.hasMatch() ? match.captured(1) : QString("(missing)");
}

// What pdfinfo says of a PDF file.
QString PdfInfo(const QString& pdf) {
    QProcess pdfinfo;
    pdfinfo.start("pdfinfo", {pdf});
    EXPECT_TRUE(pdfinfo.waitForFinished(60000)) << pdf.toStdString();
    return QString::fromUtf8(pdfinfo.readAllStandardOutput());
}

// The paths a traced child created between the marks of step: files opened
// with O_CREAT, folders made, and the new names of renames and links. A call
// that failed created nothing; one whose end the trace did not record counts.
QStringList CreatedDuring(const QString& trace, const QString& step) {
    static const QRegularExpression creating(
        R"re(^\d+ +(?:(?:open|openat|openat2)\((?:[^"]*, )?"([^"]+)", [^)]*O_CREAT|creat\("([^"]+)"|)re"
        R"re(mkdir(?:at)?\((?:[^"]*, )?"([^"]+)"|(?:rename|renameat|renameat2|link|linkat|symlink|symlinkat)\()re"
        R"re(.*"[^"]*", (?:[^"]*, )?"([^"]+)"))re");
    QStringList created;
    bool inside = false;
    for (const QString& line : trace.split('\n')) {
        if (line.contains("quillnest-step-" + step + "-"))
            inside = line.contains(step + "-begins");
        const QRegularExpressionMatch match = creating.match(line);
        if (!inside || !match.hasMatch() || line.contains(QRegularExpression("\\) += -1 ")))
            continue;
        for (int group = 1; group <= 4; ++group)
            if (!match.captured(group).isEmpty())
                created << match.captured(group);
    }
    return created;
}

class PrinterJobTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(server.Start());
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(server.AddQueue(A4Queue, {"-o", "PageSize=A4"}));
        ASSERT_NO_FATAL_FAILURE(server.AddQueue(LetterQueue, {"-o", "PageSize=Letter"}));
        char pattern[] = "/dev/shm/quillnest-test-XXXXXX"; // mode 0700
        ASSERT_NE(mkdtemp(pattern), nullptr);
        runtime = pattern;
    }
    void TearDown() override {
        if (!runtime.isEmpty())
            QDir(runtime).removeRecursively();
    }

    // Runs the child with the arguments, on the test's server, with a private
    // runtime folder in memory unless environment says otherwise.
    std::string RunChild(const QStringList& arguments, test::TEnvironmentChanges environment = {},
                         std::vector<std::string> prefix = {}) {
        environment.emplace("CUPS_SERVER", server.Socket().toStdString());
        environment.emplace("XDG_RUNTIME_DIR", runtime.toStdString());
        std::vector<std::string> command = std::move(prefix);
        command.push_back(QCoreApplication::applicationFilePath().toStdString());
        command.push_back(PrinterJobChildArgument);
        for (const QString& argument : arguments)
            command.push_back(argument.toStdString());
        return test::RunToEnd(command, environment, std::chrono::seconds(120));
    }
    QStringList AllJobs() { return server.Jobs(A4Queue) + server.Jobs(LetterQueue); }

    test::TPrintServer server;
    QString runtime;
};

// The job carries the chosen paper as its media, over the queue's own default
// either way, and its copies; the document the server was handed is one page
// of that paper, titled as the job (pdfinfo, in points: Letter 612 x 792, A4
// 595 x 842, A4 across 842 x 595).
TEST_F(PrinterJobTest, AJobReachesItsQueueWithItsIdOnTheChosenPaper) {
    struct Case {
        const char* queue;
        const char* paper;
        const char* orientation;
        const char* copies;
        const char* points; // the page's width and height
    };
    for (const Case& row : {Case{A4Queue, "Letter", "portrait", "1", "612 x 792"},
                            Case{LetterQueue, "A4", "landscape", "2", "842 x 595"}}) {
        const std::string what = std::string(row.queue) + " " + row.paper + " " + row.orientation;
        const std::string report = RunChild({"job", row.queue, row.paper, row.orientation, row.copies});
        ASSERT_EQ(Reported(report, "format"), QString::number(QPrinter::NativeFormat)) << what << report;
        const QStringList job = Reported(report, "job").split(' ');
        ASSERT_EQ(job.size(), 3) << what << report;
        EXPECT_EQ(job[2], row.queue) << what;
        EXPECT_GT(job[1].toLongLong(), 1000) << what << ": the page's size in bytes";
        EXPECT_EQ(server.Jobs(row.queue), QStringList{job[0]}) << what << server.Log();
        ASSERT_TRUE(server.WaitForCompletion(row.queue, job[0].toInt())) << what << server.Log();
        const std::map<std::string, std::string> attributes = server.JobAttributes(job[0].toInt());
        EXPECT_EQ(attributes.count("media") ? attributes.at("media") : "(none)", row.paper) << what;
        EXPECT_EQ(attributes.count("copies") ? attributes.at("copies") : "(none)", row.copies) << what;
        const QString document = server.JobDocument(job[0].toInt());
        ASSERT_FALSE(document.isEmpty()) << what << server.Log();
        const QString info = PdfInfo(document);
        for (const QString& line : {QString("Page size: +") + row.points + " pts.*",
                                    QString("Title: +Paper wallet"), QString("Pages: +1")})
            EXPECT_TRUE(
                info.contains(QRegularExpression("^" + line + "$", QRegularExpression::MultilineOption)))
                << what << ": no line " << line.toStdString() << " in\n"
                << info.toStdString();
    }
}

TEST_F(PrinterJobTest, AJobToAPrinterThatWentAwayIsRefused) {
    ASSERT_NO_FATAL_FAILURE(server.AddQueue("QuillnestGone"));
    const std::string report = RunChild({"removed", "QuillnestGone"});
    EXPECT_EQ(Reported(report, "format"), QString::number(QPrinter::NativeFormat)) << report;
    EXPECT_EQ(Reported(report, "removed"), "0") << report;
    EXPECT_EQ(Reported(report, "error"),
              "The printer \"QuillnestGone\" is no longer available: choose a printer in Printer setup.")
        << report;
    EXPECT_EQ(Reported(report, "job"), "(missing)") << report;
    EXPECT_TRUE(AllJobs().isEmpty()) << AllJobs().join(' ').toStdString();
}

// A queue that accepts no jobs refuses this one: the print system's reason is
// reported, and the job's copy of the page is deleted.
TEST_F(PrinterJobTest, AJobThePrintSystemRefusesIsReportedWithItsReason) {
    ASSERT_EQ(server.Run("cupsreject", {"-r", "closed for the test", A4Queue}), 0) << server.Log();
    const std::string report = RunChild({"job", A4Queue, "A4", "portrait", "1"});
    EXPECT_EQ(Reported(report, "error"),
              "The wallet was not printed on the printer \"QuillnestA4\": the printer "
              "refused the job: Destination \"QuillnestA4\" is not accepting jobs.")
        << report;
    EXPECT_EQ(Reported(report, "job"), "(missing)") << report;
    EXPECT_TRUE(QDir(runtime).isEmpty()) << report;
    EXPECT_TRUE(AllJobs().isEmpty()) << AllJobs().join(' ').toStdString();
}

// The page does not fit into the spool folder (no file may grow past 4 KB):
// the job is refused with the cause, and nothing is handed to the printer.
TEST_F(PrinterJobTest, AFullSpoolFolderRefusesTheJobAndNothingReachesTheQueue) {
    const std::string report = RunChild({"window-full", A4Queue, "4096"});
    ASSERT_EQ(Reported(report, "limited"), "0") << report;
    EXPECT_EQ(
        Reported(report, "error"),
        "The wallet was not printed: its page could not be written to the private print folder in memory "
        "(File too large), and nothing was sent to the printer \"QuillnestA4\". Free some memory, or "
        "choose \"Print to File (PDF)\" in Printer setup, then print again.")
        << report;
    EXPECT_EQ(Reported(report, "runtime-left"), "0") << report;
    EXPECT_TRUE(AllJobs().isEmpty()) << AllJobs().join(' ').toStdString();
}

} // namespace
} // namespace qn

namespace qn {
namespace {

// Started from a root shell (no $XDG_RUNTIME_DIR) with the temporary folder on
// a disk folder, the window's job still completes, and the program creates no
// file anywhere but in its private folder on /dev/shm while it prints. The
// trace of every file the child creates sees Qt's own print path leave its
// copy in the temporary folder, so it would see the program's too.
TEST_F(PrinterJobTest, WithoutARuntimeFolderTheJobPrintsAndNothingReachesTheDisk) {
    QTemporaryDir disk;
    ASSERT_TRUE(QDir(disk.path()).mkpath("tmp"));
    const QString trace = disk.filePath("trace");
    // The sanitizer build's leak check cannot run in a traced process.
    const std::string sanitizer = qEnvironmentVariable("ASAN_OPTIONS").toStdString() + ":detect_leaks=0";
    const std::string report =
        RunChild({"window", A4Queue},
                 {{"XDG_RUNTIME_DIR", std::nullopt},
                  {"TMPDIR", disk.filePath("tmp").toStdString()},
                  {"ASAN_OPTIONS", sanitizer}},
                 {"strace", "-f", "-qq", "-o", trace.toStdString(), "-e",
                  "trace=open,openat,openat2,creat,mkdir,mkdirat,rename,renameat,renameat2,link,linkat,"
                  "symlink,symlinkat"});
    QFile traced(trace);
    ASSERT_TRUE(traced.open(QIODevice::ReadOnly)) << report;
    const QString lines = QString::fromUtf8(traced.readAll());

    const QStringList control = CreatedDuring(lines, "control");
    EXPECT_FALSE(control.filter(disk.filePath("tmp/")).isEmpty()) << control.join('\n').toStdString();
    const QStringList program = CreatedDuring(lines, "program");
    EXPECT_FALSE(program.isEmpty()) << lines.toStdString();
    for (const QString& path : program)
        EXPECT_TRUE(path.contains(QRegularExpression("^/dev/shm/quillnest-print-\\w{6}(/|$)")))
            << path.toStdString();
    EXPECT_FALSE(program.filter(QRegularExpression("/\\.wallet\\.pdf\\.\\w{6}$")).isEmpty())
        << program.join('\n').toStdString();

    EXPECT_EQ(Reported(report, "error"), "(missing)") << report;
    EXPECT_TRUE(Reported(report, "status").contains("printer QuillnestA4")) << report;
    const QStringList jobs = server.Jobs(A4Queue);
    ASSERT_EQ(jobs.size(), 2) << report << server.Log(); // the control's and the program's
    EXPECT_TRUE(server.WaitForCompletion(A4Queue, jobs.last().toInt())) << server.Log();
}

} // namespace
} // namespace qn
