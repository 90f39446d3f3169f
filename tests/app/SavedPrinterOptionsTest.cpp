#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "PrintChildren.h"
#include "app/MainForm.h"
#include "tests/app/WindowControls.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/cups/PrintServer.h"
#include "tests/wallet/ExampleWallets.h"

// The person's own CUPS set-up, as lp honours it: a printer instance made with
// lpoptions prints (and is the default printer when the person made it so),
// and the options saved for a destination in ~/.cups/lpoptions reach its jobs,
// beneath what the program sends for the page (its paper, orientation and the
// copies shown in Printer setup). The window prints in a child whose HOME and
// CUPS_SERVER are the test's own; it keeps the test program's private runtime
// folder for its copy of the page.

namespace qn {

int RunSavedOptionsChild(const QStringList& arguments) {
    std::vector<QString> errors;
    TMainForm form([](int coin) { return test::ExampleWallets[coin]; },
                   [&errors](const QString& message) { errors.push_back(message); });
    if (!arguments.value(0).isEmpty())
        form.Printer().setPrinterName(arguments.value(0));
    std::printf("printer %s\n", qPrintable(form.Printer().printerName()));
    if (arguments.value(1) == "forget") { // the person removes every instance
        QFile saved(qEnvironmentVariable("HOME") + "/.cups/lpoptions");
        std::printf("forgotten %d\n", int(saved.remove()));
    }
    auto* print = form.findChild<QPushButton*>("PrintBtn");
    QTest::mouseClick(print, Qt::LeftButton);
    std::printf("handed-over %d\n", int(QTest::qWaitFor([print] { return print->isEnabled(); }, 60000)));
    for (const QString& error : errors)
        std::printf("error %s\n", qPrintable(error));
    std::printf("status %s\n", qPrintable(test::StatusText(form)));
    return 0;
}

namespace {

class SavedPrinterOptionsTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(server.Start());
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(server.AddQueue(A4Queue, {"-o", "PageSize=A4"}));
        ASSERT_NO_FATAL_FAILURE(server.AddQueue(LetterQueue, {"-o", "PageSize=Letter"}));
        ASSERT_TRUE(QDir(home.path()).mkpath(".cups"));
        ASSERT_TRUE(QDir(home.path()).mkpath("etc"));
    }

    // The person's lpoptions file, as lpoptions writes it.
    void SaveOptions(const QByteArray& lines) {
        QFile file(home.filePath(".cups/lpoptions"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(lines), lines.size());
    }
    // Prints through the window in the child; the child's report.
    // With forget, the person removes the saved options once the printer is
    // chosen.
    std::string PrintInChild(const QString& printer, bool forget = false) {
        return test::RunToEnd({QCoreApplication::applicationFilePath().toStdString(),
                               SavedOptionsChildArgument, printer.toStdString(), forget ? "forget" : ""},
                              {{"CUPS_SERVER", server.Socket().toStdString()},
                               {"HOME", home.path().toStdString()},
                               // The system's lpoptions file is the test's own (empty) too.
                               {"CUPS_SERVERROOT", home.filePath("etc").toStdString()},
                               {"LPDEST", std::nullopt},
                               {"PRINTER", std::nullopt}},
                              std::chrono::seconds(120));
    }
    // The job id in the window's "sent" status (which may go on to say that
    // the job is held); 0 when there is none.
    static int SentJob(const std::string& report, const QString& printer) {
        const QRegularExpressionMatch sent =
            QRegularExpression(" was sent to the printer " + QRegularExpression::escape(printer) +
                               " as job (\\d+)[ ;]")
                .match(Reported(report, "status"));
        return sent.hasMatch() ? sent.captured(1).toInt() : 0;
    }

    test::TPrintServer server;
    QTemporaryDir home;
};

// An instance the person made the default, with saved options: the window
// prints to it, and the job carries its priority and pages per sheet, stays
// held as saved, and has the one copy the window shows over the three saved.
// A plain queue's saved priority reaches its job too.
TEST_F(SavedPrinterOptionsTest, AnInstanceAndAQueuePrintWithTheirSavedOptions) {
    if (IsSkipped())
        return;
    ASSERT_NO_FATAL_FAILURE(SaveOptions("Dest QuillnestA4/kept job-priority=77 number-up=2 copies=3 "
                                        "job-hold-until=indefinite\n"
                                        "Default QuillnestA4/kept\n"
                                        "Dest QuillnestLetter job-priority=66\n"));
    const struct {
        QString chosen; // empty: the default printer
        QString printer;
        std::map<std::string, std::string> expected;
    } rows[] = {
        {"",
         "QuillnestA4/kept",
         {{"job-priority", "77"}, {"number-up", "2"}, {"copies", "1"}, {"job-state", "pending-held"}}},
        {LetterQueue, LetterQueue, {{"job-priority", "66"}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.printer.toStdString());
        const std::string report = PrintInChild(row.chosen);
        EXPECT_EQ(Reported(report, "printer"), row.printer) << report;
        EXPECT_EQ(Reported(report, "error"), "(missing)") << report;
        const int job = SentJob(report, row.printer);
        EXPECT_NE(job, 0) << report << server.Log();
        if (job == 0)
            continue; // the next row still runs
        std::map<std::string, std::string> state = server.JobAttributes(job);
        for (const auto& [name, value] : row.expected)
            EXPECT_EQ(state[name], value) << name;
        EXPECT_EQ(state["number-of-documents"], "1");
    }
}

// An instance removed after it was chosen is refused like a printer that is
// gone: its job would otherwise print on the queue without the options the
// person made the instance for.
TEST_F(SavedPrinterOptionsTest, AnInstanceRemovedAfterItWasChosenIsRefused) {
    if (IsSkipped())
        return;
    ASSERT_NO_FATAL_FAILURE(SaveOptions("Dest QuillnestA4/kept job-hold-until=indefinite\n"));
    const std::string report = PrintInChild("QuillnestA4/kept", true);
    ASSERT_EQ(Reported(report, "printer"), "QuillnestA4/kept") << report;
    ASSERT_EQ(Reported(report, "forgotten"), "1") << report;
    EXPECT_EQ(Reported(report, "error"),
              "The printer \"QuillnestA4/kept\" is no longer available: choose a printer in Printer setup.")
        << report;
    EXPECT_EQ(server.Jobs(A4Queue), QStringList()) << server.Log();
}

} // namespace
} // namespace qn
