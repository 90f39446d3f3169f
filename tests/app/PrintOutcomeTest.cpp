#include <gtest/gtest.h>

#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <cups/cups.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/PrintChildren.h"
#include "tests/app/PrintingWindow.h"
#include "tests/support/cups/BreakingProxy.h"

// What the window says of a page it handed to the tests' print server is what
// the server knows of the job: printed, held, waiting behind a paused
// printer, refused with the queue's reason, or not known any more; never "not
// printed" for a job that may have printed. The program reaches the server
// through a proxy (test::TBreakingProxy) that can hold the server's answers.

namespace qn {
namespace {

using namespace std::chrono_literals;
using test::Control;
using TFault = test::TBreakingProxy::TFault;

constexpr const char* Queue = A4Queue;

class PrintOutcomeTest : public test::PrintingWindowTest {
  protected:
    // Starts a print server of the test's own (keeping the history of its
    // jobs or not) with one A4 queue, the proxy in front of it and the window
    // set to print there; a server started before goes first. Check
    // IsSkipped() after it.
    void Start(bool jobHistory = true) {
        Stop();
        server = std::make_unique<test::TPrintServer>();
        if (!jobHistory)
            server->KeepNoJobHistory();
        ASSERT_NO_FATAL_FAILURE(server->Start());
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(server->AddQueue(Queue, {"-o", "PageSize=A4"}));
        proxy = std::make_unique<test::TBreakingProxy>(server->Socket().toStdString());
        errors.clear();
        form = MakeForm();
        form->Printer().setPrinterName(Queue);
        form->SetPrintServerTimeLimit(30s);
        form->show();
        // From here on the program reaches the server through the proxy.
        cupsSetServer(proxy->Address().c_str());
    }
    void Stop() {
        form.reset();
        proxy.reset();
        server.reset();
    }
    void TearDown() override { Stop(); }

    QString Status() { return StatusMessage(*form); }
    static QString Address() { return QString::fromStdString(test::ExampleWallets[0].address); }
    void ClickCancel() {
        auto* cancel = Control<QToolButton>(*form, "CancelPrintBtn");
        ASSERT_TRUE(cancel != nullptr && cancel->isVisible())
            << "no Cancel printing while the page is on its way";
        QTest::mouseClick(cancel, Qt::LeftButton);
    }
    bool Printing() { return !Control<QPushButton>(*form, "PrintBtn")->isEnabled(); }
    // The jobs of the queue, as the server lists them now.
    QStringList Jobs(const char* which = "all") { return server->Jobs(Queue, which); }
    std::string JobState(int job) { return server->JobAttributes(job)["job-state"]; }

    std::unique_ptr<test::TBreakingProxy> proxy;
    std::unique_ptr<TMainForm> form;
};

// The server took the whole page and its answer to the page is held back by
// the proxy. A cancel the server refuses, because the job has already
// printed, is reported as printed, with its job number and where; a job the
// server no longer knows (it keeps no job history), whether after the
// person's cancel or when the program confirms the job after the lost answer,
// is reported as perhaps printed, never as not printed.
TEST_F(PrintOutcomeTest, AJobsEndIsReportedAsTheServerKnowsIt) {
    const struct {
        const char* label;
        bool jobHistory;
        bool cancel; // the person cancels once the server has ended the job
        // What the window says, %1 the job and %2 the address: its message
        // and the start of the status bar (the whole of it with the address).
        QString message;
        QString status;
        const char* stateAfter; // the job's state on the server after, "" once it is forgotten
    } rows[] = {
        {"cancelled after the server printed the page", true, true,
         "The wallet page was printed on the printer QuillnestA4 as job %1: the print server had printed it "
         "before your cancel reached it. Take the page from the printer.",
         "The wallet page was printed on the printer QuillnestA4 as job %1: the print server had printed it "
         "before your cancel reached it; its address is %2.",
         "completed"},
        {"cancelled after the server forgot the printed job", false, true,
         "Whether the wallet was printed on the printer \"QuillnestA4\" is not known: printing was "
         "cancelled, but the print server no longer knows job %1: it may have been printed; look at the "
         "printer before printing again.",
         "Whether the wallet was printed on the printer \"QuillnestA4\" is not known: printing was "
         "cancelled, but the print server no longer knows job %1: it may have been printed; look at the "
         "printer before printing again.",
         ""},
        {"confirmed after the lost answer on a server that forgot the job", false, false,
         "Whether the wallet was printed on the printer \"QuillnestA4\" is not known: the print server "
         "127.0.0.1:%3 answered too slowly (not all of its answers came within 4.5 s), but the print server "
         "no longer knows job %1: it may have been printed; look at the printer before printing again.",
         "Whether the wallet was printed on the printer \"QuillnestA4\" is not known: the print server "
         "127.0.0.1:%3 answered too slowly (not all of its answers came within 4.5 s), but the print server "
         "no longer knows job %1: it may have been printed; look at the printer before printing again.",
         ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        ASSERT_NO_FATAL_FAILURE(Start(row.jobHistory));
        if (IsSkipped())
            return;
        if (!row.cancel)
            form->SetPrintServerTimeLimit(6s);
        proxy->Arm(TFault::HoldAnswer, test::TBreakingProxy::InsideThePage);
        int job = 0;
        ASSERT_NO_FATAL_FAILURE(Print(*form, [&] {
            ASSERT_TRUE(QTest::qWaitFor([this] { return proxy->Fired(); }, 10000));
            // The server's answer to the request that made the job passed.
            job = proxy->LastJobId();
            ASSERT_GT(job, 0);
            // The server ends the job meanwhile: it completes it, and a server
            // without history forgets it.
            const QString id = QString::number(job);
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return row.jobHistory ? Jobs("completed").contains(id) : !Jobs().contains(id); },
                20000))
                << "the server did not end job " << job << server->Log();
            ASSERT_TRUE(Printing()) << "the hand-over ended before the server ended the job";
            if (row.cancel)
                ClickCancel();
        }));
        ASSERT_NE(job, 0);
        const auto said = [&](const QString& text) {
            return QString(text)
                .replace("%1", QString::number(job))
                .replace("%2", Address())
                .replace("%3", QString::number(proxy->Port()));
        };
        ASSERT_EQ(errors.size(), 1u) << Status().toStdString();
        EXPECT_EQ(errors[0].toStdString(), said(row.message).toStdString());
        EXPECT_EQ(Status().toStdString(), said(row.status).toStdString());
        EXPECT_FALSE(Status().contains("not printed"));
        if (*row.stateAfter != '\0') {
            EXPECT_EQ(JobState(job), row.stateAfter);
        } else {
            EXPECT_EQ(Jobs(), QStringList()) << "the server still knows the job";
        }
    }
}

// The answer to the request that makes the job is lost: the program cancels
// the job it made and no other, though the others are documentless jobs of
// the same user titled "Paper wallet" too: an lp job in flight (its page not
// yet sent), and a job made as another window of the program makes its own.
// The program's job keeps its visible title.
TEST_F(PrintOutcomeTest, TheCleanUpAfterALostAnswerCancelsOnlyTheJobThisWindowMade) {
    ASSERT_NO_FATAL_FAILURE(Start());
    if (IsSkipped())
        return;
    // lp reads its page from standard input, which stays open: its job waits
    // for the page.
    QProcess lp;
    lp.start("lp", {"-h", server->Socket(), "-d", Queue, "-t", "Paper wallet", "-o",
                    "document-format=application/pdf"});
    ASSERT_TRUE(lp.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor([this] { return Jobs().size() == 1; }, 20000)) << server->Log();
    const int lpJob = Jobs().front().toInt();
    // Another window's job: the same title, an identity of its own.
    http_t* other = httpConnect2(server->Socket().toUtf8().constData(), 0, nullptr, AF_UNSPEC,
                                 HTTP_ENCRYPTION_NEVER, 1, 30000, nullptr);
    ASSERT_NE(other, nullptr);
    cups_option_t* options = nullptr;
    const int count = cupsAddOption("job-uuid", "urn:uuid:00000000-0000-4000-8000-000000000001", 0, &options);
    const int windowJob = cupsCreateJob(other, Queue, "Paper wallet", count, options);
    cupsFreeOptions(count, options);
    httpClose(other);
    ASSERT_GT(windowJob, 0) << cupsLastErrorString();
    for (int job : {lpJob, windowJob}) {
        std::map<std::string, std::string> attributes = server->JobAttributes(job);
        EXPECT_EQ(attributes["job-name"], "Paper wallet");
        EXPECT_EQ(attributes["number-of-documents"], "0");
        EXPECT_EQ(attributes["job-originating-user-name"], cupsUser());
    }

    form->SetPrintServerTimeLimit(2s);
    proxy->ArmAt(TFault::HoldAnswer, IPP_OP_CREATE_JOB);
    ASSERT_NO_FATAL_FAILURE(Print(*form));
    EXPECT_TRUE(proxy->Fired());
    QStringList made = Jobs();
    made.removeAll(QString::number(lpJob));
    made.removeAll(QString::number(windowJob));
    ASSERT_EQ(made.size(), 1) << server->Log();
    const int job = made.front().toInt();
    ASSERT_EQ(errors.size(), 1u) << Status().toStdString();
    EXPECT_TRUE(errors[0].contains(QString("job %1, made without an answer, was cancelled").arg(job)))
        << errors[0].toStdString();
    EXPECT_FALSE(errors[0].contains(QString("job %1,").arg(lpJob))) << errors[0].toStdString();
    EXPECT_FALSE(errors[0].contains(QString("job %1,").arg(windowJob))) << errors[0].toStdString();
    std::map<std::string, std::string> mine = server->JobAttributes(job);
    EXPECT_EQ(mine["job-state"], "canceled");
    EXPECT_EQ(mine["job-name"], "Paper wallet");
    EXPECT_TRUE(
        QRegularExpression("^urn:uuid:[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$")
            .match(QString::fromStdString(mine["job-uuid"]))
            .hasMatch())
        << mine["job-uuid"];
    EXPECT_EQ(JobState(windowJob), "pending-held");
    EXPECT_EQ(JobState(lpJob), "pending-held");

    // lp's job is whole: its page goes through, and it prints.
    lp.write("%PDF-1.4\n%%EOF\n");
    lp.closeWriteChannel();
    ASSERT_TRUE(lp.waitForFinished(30000));
    EXPECT_EQ(lp.exitCode(), 0) << lp.readAllStandardError().toStdString();
    EXPECT_TRUE(
        QString::fromUtf8(lp.readAllStandardOutput()).contains(QString("%1-%2").arg(Queue).arg(lpJob)));
    EXPECT_TRUE(server->WaitForCompletion(Queue, lpJob)) << server->Log();
}

// What the print server knows of the printer is passed on: a job on a paused
// printer waits behind it, for the reason the printer was paused; a held job
// is held until someone releases it; a queue that refuses jobs gives its
// reason and what to do. The first row is an idle printer, as a control.
TEST_F(PrintOutcomeTest, WhatTheServerKnowsOfThePrinterIsPassedOn) {
    ASSERT_NO_FATAL_FAILURE(Start());
    if (IsSkipped())
        return;
    const QString sent = "The wallet page was sent to the printer QuillnestA4 as job %1";
    const struct {
        const char* label;
        const char* tool; // sets the printer up; nullptr for none
        QStringList arguments;
        QString status;  // %1 the job, %2 the address
        QString message; // "" for none
        const char* stateAfter;
    } rows[] = {
        {"idle", nullptr, {}, sent + "; its address is %2.", "", nullptr},
        {"paused",
         "cupsdisable",
         {"-r", "paper jam", Queue},
         sent + " and waits on the print server: the printer is paused (\"paper jam\"); its address is %2.",
         sent + ", but the printer is paused (\"paper jam\"): the page waits on the print server and prints "
                "once the printer is resumed. Cancel the job there if the page must not print while no one "
                "is at the printer.",
         "pending"},
        {"held",
         "lpadmin",
         {"-p", Queue, "-o", "job-hold-until-default=indefinite"},
         sent + " and is held on the print server until someone releases it; its address is %2.",
         "",
         "pending-held"},
        {"refusing",
         "cupsreject",
         {"-r", "out of toner", Queue},
         "The wallet was not printed on the printer \"QuillnestA4\": its queue on the print server does not "
         "accept jobs (\"out of toner\"). Print again once the queue accepts jobs again (cupsaccept "
         "QuillnestA4, by whoever looks after the print server), or choose another printer in Printer setup.",
         "The wallet was not printed on the printer \"QuillnestA4\": its queue on the print server does not "
         "accept jobs (\"out of toner\"). Print again once the queue accepts jobs again (cupsaccept "
         "QuillnestA4, by whoever looks after the print server), or choose another printer in Printer setup.",
         nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        errors.clear();
        if (row.tool != nullptr) {
            ASSERT_EQ(server->Run(row.tool, row.arguments), 0) << server->Log();
        }
        const QStringList before = Jobs();
        ASSERT_NO_FATAL_FAILURE(Print(*form));
        QStringList made = Jobs();
        for (const QString& old : before)
            made.removeAll(old);
        const int job = made.isEmpty() ? 0 : made.front().toInt();
        const auto said = [&](const QString& text) {
            return QString(text).replace("%1", QString::number(job)).replace("%2", Address());
        };
        EXPECT_EQ(Status().toStdString(), said(row.status).toStdString());
        if (row.message.isEmpty()) {
            EXPECT_TRUE(errors.empty()) << errors.front().toStdString();
        } else {
            EXPECT_EQ(errors.size(), 1u);
            if (!errors.empty()) {
                EXPECT_EQ(errors[0].toStdString(), said(row.message).toStdString());
            }
        }
        if (row.stateAfter != nullptr) {
            ASSERT_NE(job, 0);
            EXPECT_EQ(JobState(job), row.stateAfter);
        }
        // The printer as it was, and no job waiting.
        for (const auto& [tool, arguments] : std::vector<std::pair<const char*, QStringList>>{
                 {"cupsenable", {Queue}},
                 {"cupsaccept", {Queue}},
                 {"lpadmin", {"-p", Queue, "-o", "job-hold-until-default=no-hold"}},
                 {"cancel", {"-a", Queue}}})
            ASSERT_EQ(server->Run(tool, arguments), 0) << server->Log();
    }
}

// A job id that no print server should give (0, or a negative one, with a
// success status) is reported as a fault of the print server, not as the
// printer's refusal; the job the server made is cancelled.
TEST_F(PrintOutcomeTest, AJobIdNoServerGivesIsTheServersFault) {
    ASSERT_NO_FATAL_FAILURE(Start());
    if (IsSkipped())
        return;
    for (const int id : {0, -1}) {
        SCOPED_TRACE(id);
        errors.clear();
        const QStringList before = Jobs();
        proxy->ArmJobId(id);
        ASSERT_NO_FATAL_FAILURE(Print(*form));
        QStringList made = Jobs();
        for (const QString& old : before)
            made.removeAll(old);
        ASSERT_EQ(made.size(), 1) << server->Log();
        const int job = made.front().toInt();
        ASSERT_EQ(errors.size(), 1u) << Status().toStdString();
        EXPECT_EQ(errors[0].toStdString(),
                  QString("The wallet was not printed on the printer \"QuillnestA4\": the print server "
                          "127.0.0.1:%1 answered with job id %2, which no print server gives (a fault "
                          "of the print server), and job %3, made without an answer, was cancelled "
                          "on the print server. Tell whoever looks after the print server, or choose "
                          "another printer in Printer setup.")
                      .arg(proxy->Port())
                      .arg(id)
                      .arg(job)
                      .toStdString());
        EXPECT_EQ(Status(), errors[0]);
        EXPECT_EQ(JobState(job), "canceled");
    }
}

} // namespace
} // namespace qn
