#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFont>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRectF>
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

#include "PrintChildren.h"
#include "app/MainForm.h"
#include "print/PrintJob.h"
#include "tests/app/WindowControls.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/MemoryFolder.h"
#include "tests/support/cups/PrintServer.h"
#include "tests/wallet/ExampleWallets.h"

// Printer jobs on a print server of the test's own (test::TPrintServer), run
// in a child of the test program whose CUPS_SERVER names that server: the
// print system's client library and the toolkit's printer list both take the
// server from the environment of the process, and no job can reach any other.
// The child reports on standard output, one "<what> <value>" line per fact.

namespace qn {
namespace {

// A failing open that strace records: it marks where a step of the child
// begins and ends in the trace.
void Mark(const char* step) {
    const int fd = open((std::string("/proc/self/quillnest-step-") + step).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0)
        close(fd);
}

// A job of one small page through TPrintJob, with the paper, orientation,
// copies, collation, sides and colour chosen as Printer setup would leave
// them. The page bears one word at its top left, whose place and direction
// show how the page is turned.
struct TJobChoice {
    QString paper; // "A4", "Letter" or "100x150mm"
    bool landscape = false;
    int copies = 1;
    bool collate = false;
    QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
    QPrinter::ColorMode color = QPrinter::Color;
};

QPageSize PaperOf(const QString& paper) {
    if (paper == "Letter")
        return QPageSize(QPageSize::Letter);
    if (paper == "A4")
        return QPageSize(QPageSize::A4);
    return QPageSize(QSizeF(100, 150), QPageSize::Millimeter, "100x150mm", QPageSize::ExactMatch);
}

void PrintTestPage(const QString& queue, const TJobChoice& choice) {
    QPrinter chosen(QPrinter::HighResolution);
    chosen.setPrinterName(queue);
    std::printf("format %d\n", int(chosen.outputFormat()));
    chosen.setPageSize(PaperOf(choice.paper));
    chosen.setPageOrientation(choice.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    chosen.setCopyCount(choice.copies);
    chosen.setCollateCopies(choice.collate);
    chosen.setDuplex(choice.duplex);
    chosen.setColorMode(choice.color);
    TPrintJob job(chosen, "Paper wallet");
    QPainter painter(&job.Device());
    QFont font = painter.font();
    font.setPointSize(24);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, job.Device().width() / 2, job.Device().height() / 4),
                     Qt::AlignLeft | Qt::AlignTop, "UPRIGHT");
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
    std::printf("status %s\n", qPrintable(test::StatusText(form)));
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        std::printf("runtime-left %lld\n",
                    (long long)QDir(runtime).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

} // namespace

int RunPrintToPrinterChild(const QStringList& arguments) {
    const QString scenario = arguments.value(0);
    const QString queue = arguments.value(1);
    try {
        if (scenario == "job")
            PrintTestPage(queue,
                          {arguments.value(2), arguments.value(3) == "landscape", arguments.value(4).toInt(),
                           arguments.value(5) == "collated", QPrinter::DuplexMode(arguments.value(6).toInt()),
                           arguments.value(7) == "grey" ? QPrinter::GrayScale : QPrinter::Color});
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
    // strace -y writes a folder descriptor's path in <>; a name relative to it is joined to that path.
    static const QRegularExpression creating(
        R"re(^\d+ +(?:(?:open|openat|openat2)\((?:(?:\d+<([^>]*)>|[^"]*), )?"([^"]+)", [^)]*O_(?:CREAT|TMPFILE)|)re"
        R"re(creat\("([^"]+)"|mkdir(?:at)?\((?:(?:\d+<([^>]*)>|[^"]*), )?"([^"]+)"|)re"
        R"re((?:rename|renameat|renameat2|link|linkat|symlink|symlinkat)\()re"
        R"re(.*"[^"]*", (?:(?:\d+<([^>]*)>|[^"]*), )?"([^"]+)"))re");
    QStringList created;
    bool inside = false;
    for (const QString& line : trace.split('\n')) {
        if (line.contains("quillnest-step-" + step + "-"))
            inside = line.contains(step + "-begins");
        const QRegularExpressionMatch match = creating.match(line);
        if (!inside || !match.hasMatch() || line.contains(QRegularExpression("\\) += -1 ")))
            continue;
        for (int group : {1, 3, 4, 6}) {
            const QString name = match.captured(group + (group == 3 ? 0 : 1));
            if (group != 3 && !name.isEmpty() && !name.startsWith('/') && !match.captured(group).isEmpty())
                created << match.captured(group) + "/" + name;
            else if (!name.isEmpty())
                created << name;
        }
    }
    return created;
}

class PrintToPrinterTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(server.Start());
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(server.AddQueue(A4Queue, {"-o", "PageSize=A4"}));
        ASSERT_NO_FATAL_FAILURE(server.AddQueue(LetterQueue, {"-o", "PageSize=Letter"}));
        ASSERT_FALSE(memory.Path().empty());
        runtime = QString::fromStdString(memory.Path());
    }

    // Runs the child with the arguments, on the test's server, with a private
    // runtime folder in memory unless environment says otherwise.
    std::string RunChild(const QStringList& arguments, test::TEnvironmentChanges environment = {},
                         std::vector<std::string> prefix = {}) {
        environment.emplace("CUPS_SERVER", server.Socket().toStdString());
        environment.emplace("XDG_RUNTIME_DIR", runtime.toStdString());
        std::vector<std::string> command = std::move(prefix);
        command.push_back(test::ThisProgram());
        command.push_back(PrintToPrinterChildArgument);
        for (const QString& argument : arguments)
            command.push_back(argument.toStdString());
        return test::RunToEnd(command, environment, std::chrono::seconds(120));
    }
    QStringList AllJobs() { return server.Jobs(A4Queue) + server.Jobs(LetterQueue); }

    test::TPrintServer server;
    test::TMemoryFolder memory;
    QString runtime; // the memory folder, the children's runtime folder
};

// The word on the page as pdftotext places it on the page as shown (rotation
// applied): its box, in points from the top left.
QRectF WordBox(const QString& pdf, const QString& word) {
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-bbox", pdf, "-"});
    EXPECT_TRUE(pdftotext.waitForFinished(60000)) << pdf.toStdString();
    const QRegularExpressionMatch box =
        QRegularExpression("xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">" +
                           word + "<")
            .match(QString::fromUtf8(pdftotext.readAllStandardOutput()));
    if (!box.hasMatch())
        return {};
    return QRectF(QPointF(box.captured(1).toDouble(), box.captured(2).toDouble()),
                  QPointF(box.captured(3).toDouble(), box.captured(4).toDouble()));
}

// Each choice of Printer setup reaches the print server as the job option a
// printer acts on (media, copies, multiple-document-handling, sides,
// print-color-mode, orientation-requested), over the queue's own defaults,
// and the document the server was handed is one page of the chosen paper,
// titled as the job, turned once: a landscape page is wider than tall
// without a page rotation on top, and its word reads across from the top
// left (pdfinfo, pdftotext; in points: Letter 612 x 792, A4 595 x 842, A4
// across 842 x 595, 100 x 150 mm 283 x 425).
TEST_F(PrintToPrinterTest, AJobReachesItsQueueWithItsIdAndTheChosenOptions) {
    struct Case {
        const char* queue;
        const char* paper;
        const char* orientation;
        const char* copies;
        const char* collation;
        QPrinter::DuplexMode duplex;
        const char* colour;
        const char* points;                            // the page's width and height
        std::map<std::string, std::string> attributes; // "(none)": the job has no such attribute
    };
    const Case rows[] = {
        {A4Queue,
         "Letter",
         "portrait",
         "1",
         "-",
         QPrinter::DuplexNone,
         "colour",
         "612 x 792",
         {{"media", "Letter"},
          {"copies", "1"},
          {"multiple-document-handling", "(none)"},
          {"sides", "one-sided"},
          {"print-color-mode", "color"}, // the printer's default, sent along as lp does
          {"orientation-requested", "portrait"}}},
        {LetterQueue,
         "A4",
         "landscape",
         "2",
         "collated",
         QPrinter::DuplexLongSide,
         "grey",
         "842 x 595",
         {{"media", "A4"},
          {"copies", "2"},
          {"multiple-document-handling", "separate-documents-collated-copies"},
          {"sides", "two-sided-long-edge"},
          {"print-color-mode", "monochrome"},
          {"orientation-requested", "landscape"}}},
        {A4Queue,
         "100x150mm",
         "portrait",
         "3",
         "uncollated",
         QPrinter::DuplexShortSide,
         "colour",
         "283 x 425",
         {{"media", "Custom.100x150mm"},
          {"copies", "3"},
          {"multiple-document-handling", "separate-documents-uncollated-copies"},
          {"sides", "two-sided-short-edge"},
          {"orientation-requested", "portrait"}}},
    };
    for (const Case& row : rows) {
        const std::string what = std::string(row.queue) + " " + row.paper + " " + row.orientation + " " +
                                 row.copies + " " + row.collation + " duplex " + std::to_string(row.duplex) +
                                 " " + row.colour;
        const QStringList earlier = server.Jobs(row.queue);
        const std::string report = RunChild({"job", row.queue, row.paper, row.orientation, row.copies,
                                             row.collation, QString::number(row.duplex), row.colour});
        ASSERT_EQ(Reported(report, "format"), QString::number(QPrinter::NativeFormat)) << what << report;
        const QStringList job = Reported(report, "job").split(' ');
        ASSERT_EQ(job.size(), 3) << what << report;
        EXPECT_EQ(job[2], row.queue) << what;
        EXPECT_GT(job[1].toLongLong(), 1000) << what << ": the page's size in bytes";
        EXPECT_EQ(server.Jobs(row.queue), earlier + QStringList{job[0]}) << what << server.Log();
        ASSERT_TRUE(server.WaitForCompletion(row.queue, job[0].toInt())) << what << server.Log();

        const std::map<std::string, std::string> attributes = server.JobAttributes(job[0].toInt());
        for (const auto& [name, expected] : row.attributes) {
            const auto held = attributes.find(name);
            EXPECT_EQ(held == attributes.end() ? "(none)" : held->second, expected) << what << ": " << name;
        }

        const QString document = server.JobDocument(job[0].toInt());
        ASSERT_FALSE(document.isEmpty()) << what << server.Log();
        const QString info = PdfInfo(document);
        for (const QString& line : {QString("Page size: +") + row.points + " pts.*", QString("Page rot: +0"),
                                    QString("Title: +Paper wallet"), QString("Pages: +1")})
            EXPECT_TRUE(
                info.contains(QRegularExpression("^" + line + "$", QRegularExpression::MultilineOption)))
                << what << ": no line " << line.toStdString() << " in\n"
                << info.toStdString();
        const QRectF word = WordBox(document, "UPRIGHT");
        const QStringList page = QString(row.points).split(" x ");
        ASSERT_EQ(page.size(), 2);
        EXPECT_GT(word.width(), 2 * word.height()) << what << ": the word does not read across";
        EXPECT_LT(word.left(), page[0].toDouble() / 4) << what << ": the word is not at the left";
        EXPECT_LT(word.top(), page[1].toDouble() / 4) << what << ": the word is not at the top";
    }
}

TEST_F(PrintToPrinterTest, AJobToAPrinterThatWentAwayIsRefused) {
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

// A queue that accepts no jobs refuses this one: the queue's reason is
// reported with what to do, and the job's copy of the page is deleted.
TEST_F(PrintToPrinterTest, AJobThePrintSystemRefusesIsReportedWithItsReason) {
    ASSERT_EQ(server.Run("cupsreject", {"-r", "closed for the test", A4Queue}), 0) << server.Log();
    const std::string report = RunChild({"job", A4Queue, "A4", "portrait", "1"});
    EXPECT_EQ(
        Reported(report, "error"),
        "The wallet was not printed on the printer \"QuillnestA4\": its queue on the print server does "
        "not accept jobs (\"closed for the test\"). Print again once the queue accepts jobs again "
        "(cupsaccept QuillnestA4, by whoever looks after the print server), or choose another printer in "
        "Printer setup.")
        << report;
    EXPECT_EQ(Reported(report, "job"), "(missing)") << report;
    EXPECT_TRUE(QDir(runtime).isEmpty()) << report;
    EXPECT_TRUE(AllJobs().isEmpty()) << AllJobs().join(' ').toStdString();
}

// The page does not fit into the spool folder (no file may grow past 4 KB):
// the job is refused with the cause, and nothing is handed to the printer.
TEST_F(PrintToPrinterTest, AFullSpoolFolderRefusesTheJobAndNothingReachesTheQueue) {
    const std::string report = RunChild({"window-full", A4Queue, "4096"});
    ASSERT_EQ(Reported(report, "limited"), "0") << report;
    EXPECT_EQ(
        Reported(report, "error"),
        "The wallet was not printed: its page could not be written to the private print folder in memory "
        "(File too large), and nothing was sent to the printer \"QuillnestA4\". The folder in memory is "
        "full, "
        "perhaps filled by another program or user: choose \"Print to File (PDF)\" in Printer setup, or "
        "print "
        "again once there is room.")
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
TEST_F(PrintToPrinterTest, WithoutARuntimeFolderTheJobPrintsAndNothingReachesTheDisk) {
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
                 {"strace", "-f", "-qq", "-y", "-o", trace.toStdString(), "-e",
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
    EXPECT_FALSE(program.filter(QRegularExpression("/wallet\\.pdf$")).isEmpty())
        << program.join('\n').toStdString();

    EXPECT_EQ(Reported(report, "error"), "(missing)") << report;
    EXPECT_TRUE(Reported(report, "status").contains("printer QuillnestA4")) << report;
    const QStringList jobs = server.Jobs(A4Queue);
    ASSERT_EQ(jobs.size(), 2) << report << server.Log(); // the control's and the program's
    EXPECT_TRUE(server.WaitForCompletion(A4Queue, jobs.last().toInt())) << server.Log();
}

} // namespace
} // namespace qn
