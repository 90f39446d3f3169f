#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <map>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

#include "PrintChildren.h"
#include "app/MainForm.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/MemoryFolder.h"
#include "tests/support/cups/PrintServer.h"
#include "tests/wallet/ExampleWallets.h"

// Where the page goes on its way to a printer. Qt's own print path hands a job
// to the print server as a temporary file of the whole page in the temporary
// folder; the program must keep its copy off the disk. The test runs a print
// server of its own (test::TPrintServer), so no job can reach a printer of the
// machine, and runs this test program again as a child with TMPDIR on a disk
// folder and XDG_RUNTIME_DIR on a memory folder. The child watches both folders
// with inotify while it prints and reports every file created in them.

namespace qn {
namespace {

using namespace std::chrono_literals;

constexpr const char* QueueName = "QuillnestPrivate";

// Files created in the watched folders since the last call, as "disk:<name>"
// or "memory:<name>".
class TFolderWatch {
  public:
    TFolderWatch(const QString& disk, const QString& memory) : FFd(inotify_init1(IN_NONBLOCK)) {
        FNames[inotify_add_watch(FFd, disk.toLocal8Bit().constData(), IN_CREATE | IN_MOVED_TO)] = "disk";
        FNames[inotify_add_watch(FFd, memory.toLocal8Bit().constData(), IN_CREATE | IN_MOVED_TO)] = "memory";
    }
    ~TFolderWatch() { close(FFd); }
    TFolderWatch(const TFolderWatch&) = delete;
    TFolderWatch& operator=(const TFolderWatch&) = delete;

    std::vector<std::string> Created() {
        std::vector<std::string> created;
        alignas(inotify_event) char buffer[8192];
        for (ssize_t length; (length = read(FFd, buffer, sizeof buffer)) > 0;)
            for (char* at = buffer; at < buffer + length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                created.push_back(FNames[event->wd] + ":" + (event->len ? event->name : ""));
                at += sizeof(inotify_event) + event->len;
            }
        return created;
    }

  private:
    int FFd;
    std::map<int, std::string> FNames;
};

void Report(const char* step, const std::vector<std::string>& created) {
    std::printf("%s", step);
    for (const std::string& name : created)
        std::printf(" %s", name.c_str());
    std::printf("\n");
}

} // namespace

int RunPrinterCopyInMemoryChild() {
    const QString disk = qEnvironmentVariable("TMPDIR");
    const QString memory = qEnvironmentVariable("XDG_RUNTIME_DIR");
    TFolderWatch watch(disk, memory);

    // Control: Qt's own print path, not the program's, leaves its copy of the
    // page in the disk folder, and the watch sees it.
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(QueueName);
        watch.Created();
        QPainter painter(&printer);
        painter.drawText(100, 100, "control page");
        painter.end();
        Report("control", watch.Created());
    }

    std::vector<QString> errors;
    TMainForm form([](int coin) { return test::ExampleWallets[coin]; },
                   [&errors](const QString& message) { errors.push_back(message); });
    auto print = [&form, &watch](const char* step) {
        watch.Created();
        auto* button = form.findChild<QPushButton*>("PrintBtn");
        QTest::mouseClick(button, Qt::LeftButton);
        std::printf("handed-over %d\n",
                    int(QTest::qWaitFor([button] { return button->isEnabled(); }, 60000)));
        Report(step, watch.Created());
    };
    form.Printer().setPrinterName(QueueName);
    std::printf("printer %s\n", qPrintable(form.Printer().printerName()));
    print("program");
    std::printf("memory-left %lld\n",
                (long long)QDir(memory).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());

    QTemporaryDir files;
    form.Printer().setOutputFormat(QPrinter::PdfFormat);
    form.Printer().setOutputFileName(files.filePath("wallet.pdf"));
    print("pdf-file");
    std::printf("pdf-written %d\n", int(QFile::exists(files.filePath("wallet.pdf"))));

    form.Printer().setOutputFileName("");
    form.Printer().setOutputFormat(QPrinter::NativeFormat);
    form.Printer().setPrinterName(QueueName);
    qunsetenv("XDG_RUNTIME_DIR");
    print("no-runtime-folder");
    for (const QString& error : errors)
        std::printf("error %s\n", qPrintable(error));
    return 0;
}

namespace {

class PrinterCopyInMemoryTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(server.Start());
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(server.AddQueue(QueueName));
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QDir(folder.path()).mkpath("disk"));
        ASSERT_FALSE(memory.Path().empty());
        ASSERT_TRUE(test::IsInMemory(memory.Path())) << memory.Path() << " is not on a memory file system";
    }

    test::TPrintServer server;
    QTemporaryDir folder;
    test::TMemoryFolder memory;
};

TEST_F(PrinterCopyInMemoryTest, ThePagesCopyForThePrintServerNeverTouchesTheDisk) {
    const std::string report = test::RunToEnd({test::ThisProgram(), PrinterCopyInMemoryChildArgument},
                                              {{"CUPS_SERVER", server.Socket().toStdString()},
                                               {"TMPDIR", folder.filePath("disk").toStdString()},
                                               {"XDG_RUNTIME_DIR", memory.Path()}},
                                              120s);
    const std::string log = report + server.Log();
    auto line = [&report](const char* step) { return Reported(report, step); };

    // The control shows that the watch sees the copy Qt writes for a job.
    EXPECT_TRUE(line("control").contains("disk:")) << log;
    EXPECT_EQ(line("printer"), QueueName) << log;
    // The program's job: no file on disk, one private folder in memory, which
    // is gone again after the job.
    EXPECT_FALSE(line("program").contains("disk:")) << log;
    EXPECT_TRUE(line("program").contains(QRegularExpression("^memory:quillnest-print-\\w{6}$"))) << log;
    EXPECT_EQ(line("memory-left"), "0") << log;
    // A PDF file is written where the user chose and nowhere else.
    EXPECT_EQ(line("pdf-file"), "") << log;
    EXPECT_EQ(line("pdf-written"), "1") << log;
    // Without a runtime folder the job still prints, and still not through the
    // disk (PrintToPrinterTest follows where its copy goes instead).
    EXPECT_EQ(line("no-runtime-folder"), "") << log;
    EXPECT_EQ(line("error"), "(missing)") << log;
    EXPECT_TRUE(QDir(folder.filePath("disk")).isEmpty()) << log;

    // The control's job and the program's two reached the private server.
    EXPECT_EQ(server.Jobs(QueueName).size(), 3) << server.Log();
}

} // namespace
} // namespace qn
