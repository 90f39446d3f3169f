#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cups/cups.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/MainForm.h"
#include "print/PrintServerProbe.h"
#include "tests/app/PrintingWindow.h"
#include "tests/app/WindowControls.h"
#include "tests/support/cups/BreakingProxy.h"
#include "tests/support/cups/SilentPrintServer.h"

// The window never waits on the print server: started while the server does
// not answer (a socket that takes the connection and never answers, or one
// that refuses it), it comes up at once and says that the printers could not
// be looked up; Printer setup and Print ask the server again, within the same
// bound, and reach its printers once it answers.

namespace qn {
namespace {

using namespace std::chrono_literals;
using test::Control;
using test::WhenDialogOpens;
using TFault = test::TBreakingProxy::TFault;
using TKind = test::TSilentPrintServer::TKind;

// What the person is told, and what to do, when a print finds no printer.
const QString ServerAdvice = "Check that the print service is running and that this computer can reach it";

// While it lives, this process's libcups talks to the server at address; then
// to the one of its environment again.
class TPointedAt {
  public:
    explicit TPointedAt(const std::string& address) { cupsSetServer(address.c_str()); }
    ~TPointedAt() { cupsSetServer(nullptr); }
    TPointedAt(const TPointedAt&) = delete;
    TPointedAt& operator=(const TPointedAt&) = delete;
};

// While it lives, a print dialog of the toolkit that opens (which would ask
// the server for its printers on the window's thread) is noted and closed, so
// that a test of a server that does not answer fails instead of hanging. With
// anyDialog, so is every modal dialog but a message box (the toolkit's prompt
// for a password).
class TNoPrintDialog {
  public:
    explicit TNoPrintDialog(bool anyDialog = false) {
        QObject::connect(&FPoll, &QTimer::timeout, [this, anyDialog] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog != nullptr && (qobject_cast<QPrintDialog*>(dialog) != nullptr ||
                                      (anyDialog && qobject_cast<QMessageBox*>(dialog) == nullptr))) {
                FTitles << dialog->windowTitle();
                dialog->reject();
            }
        });
        FPoll.start(10);
    }
    int Opened() const { return int(FTitles.size()); }
    // The titles of the dialogs closed, in order.
    const QStringList& Titles() const { return FTitles; }

  private:
    QTimer FPoll;
    QStringList FTitles;
};

// Clicks the button of the dialog that says text.
void ClickButton(QDialog& dialog, const QString& text) {
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        if (button->text() == text) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    ADD_FAILURE() << "no button " << text.toStdString() << " in " << dialog.metaObject()->className();
    dialog.reject();
}

// In Qt's file chooser, as a person does: writes the file's whole name into
// the name field and presses Save. (selectFile leaves the field as it was
// where the field already has the focus, which the chooser may have given it
// by then; accept would then take the folder and leave the chooser open.)
// A chooser that does not take the name within 5 s, or stays open, is
// closed and fails the test, rather than holding it in the chooser's loop.
void SaveAs(QDialog& chooser, const QString& file) {
    auto* name = chooser.findChild<QLineEdit*>("fileNameEdit");
    auto* buttons = chooser.findChild<QDialogButtonBox*>("buttonBox");
    QPushButton* save = buttons != nullptr ? buttons->button(QDialogButtonBox::Save) : nullptr;
    if (name == nullptr || save == nullptr || !name->isVisible()) {
        ADD_FAILURE() << "the file chooser shows no name field or Save button";
        chooser.reject();
        return;
    }
    name->setText(file);
    if (!QTest::qWaitFor([save] { return save->isEnabled(); }, 5000)) {
        ADD_FAILURE() << "the file chooser's Save stayed disabled for " << file.toStdString();
        chooser.reject();
        return;
    }
    QTest::mouseClick(save, Qt::LeftButton);
    if (chooser.isVisible()) {
        ADD_FAILURE() << "the file chooser stayed open after Save for " << file.toStdString();
        chooser.reject();
    }
}

QStringList ButtonsOf(QDialog& dialog) {
    QStringList texts;
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        if (button->isVisible())
            texts << button->text();
    return texts;
}

class PrintServerLookUpTest : public test::PrintingWindowTest {
  protected:
    static QString Unanswered(const std::string& address, const char* why) {
        return QString("the print server %1 %2").arg(QString::fromStdString(address), why);
    }
    static QString LookUpFailed(const QString& why) {
        return "The printers could not be looked up: " + why + ". Printer setup and Print ask it again.";
    }
    // A server that asks for a password before it names its printers, and
    // what to do about it.
    static QString AsksForAPassword(const std::string& address) {
        return QString("the print server %1 asks for a password for the user \"%2\"")
            .arg(QString::fromStdString(address), QString::fromUtf8(cupsUser()));
    }
    static QString NoPasswordAdvice() {
        return QString(
                   "This program does not send passwords: ask whoever runs the print server to let \"%1\" "
                   "see its printers without one.")
            .arg(QString::fromUtf8(cupsUser()));
    }
    static QString NothingPrinted(const QString& why) {
        return "Nothing was printed: the printers could not be looked up (" + why + "). " + ServerAdvice +
               ", then print again, or choose \"Print to File (PDF)\" in Printer setup.";
    }
};

// The program's own question to the print server, with a bound of half a
// second: a server that takes the connection and never answers (on the
// network, or on this computer) is given up on at the bound (late), one that
// refuses it at once (not late); none holds the caller longer. The tests' own
// print server answers.
TEST_F(PrintServerLookUpTest, AskPrintServerWaitsNoLongerThanItsBound) {
    const struct {
        TKind kind;
        const char* label;
        bool late;
        const char* why;
    } rows[] = {
        {TKind::Stalled, "stalled", true, "did not answer within 0.5 s"},
        {TKind::Unreachable, "unreachable", false, "cannot be reached"},
        // The kernel counts no bytes of a local socket: whether the server
        // sent anything is not known.
        {TKind::StalledOnThisComputer, "stalled on this computer", true,
         "did not answer in full within 0.5 s"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        const test::TSilentPrintServer silent(row.kind);
        const TPointedAt pointed(silent.Address());
        QElapsedTimer clock;
        clock.start();
        const TPrintServerAnswer answer = AskPrintServer(500ms);
        EXPECT_LT(clock.elapsed(), 1500);
        EXPECT_FALSE(answer.answered);
        EXPECT_EQ(answer.late, row.late);
        EXPECT_EQ(answer.failure, "the print server " + silent.Place() + " " + row.why);
    }
    ASSERT_NO_FATAL_FAILURE(StartEmptyPrintServer());
    if (IsSkipped())
        return;
    const TPrintServerAnswer answer = AskPrintServer(500ms);
    EXPECT_TRUE(answer.answered) << answer.failure;
}

// A server far away answers in pieces with silences between them: the
// program's question waits through them up to its bound, and gives up there,
// saying that the server answered too slowly.
TEST_F(PrintServerLookUpTest, AskPrintServerWaitsThroughSilencesUpToItsBound) {
    ASSERT_NO_FATAL_FAILURE(StartPrintServer());
    if (IsSkipped())
        return;
    test::TBreakingProxy proxy(server->Socket().toStdString());
    const TPointedAt pointed(proxy.Address());
    proxy.SetAnswerDelay(150ms);
    const TPrintServerAnswer answer = AskPrintServer(5000ms);
    EXPECT_TRUE(answer.answered) << answer.failure;
    proxy.SetAnswerDelay(600ms);
    QElapsedTimer clock;
    clock.start();
    const TPrintServerAnswer late = AskPrintServer(1000ms);
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(late.failure,
              Unanswered(proxy.Address(), "answered too slowly (not all of its answers came within 1 s)")
                  .toStdString());
}

// Started with a print server that takes the connection and never answers, or
// that refuses it, the window is up within the bound (3 s; libcups' own waits
// run to minutes), set to no printer, and its status bar says why.
// Print, with the server still silent, asks again within the bound and says
// that nothing was printed and why; the toolkit's dialog never opens.
TEST_F(PrintServerLookUpTest, StartUpWithoutAnAnsweringServerSaysThePrintersCouldNotBeLookedUp) {
    const struct {
        TKind kind;
        const char* label;
        const char* why;
    } rows[] = {
        {TKind::Stalled, "stalled", "did not answer within 3 s"},
        {TKind::Unreachable, "unreachable", "cannot be reached"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        errors.clear();
        const test::TSilentPrintServer silent(row.kind);
        const TPointedAt pointed(silent.Address());
        const TNoPrintDialog noDialog;
        QElapsedTimer clock;
        clock.start();
        auto form = MakeForm();
        form->show();
        EXPECT_LT(clock.elapsed(), 10000) << "the window took that long to show";
        const QString why = Unanswered(silent.Address(), row.why);
        EXPECT_EQ(StatusMessage(*form), LookUpFailed(why));
        EXPECT_EQ(form->Printer().outputFormat(), QPrinter::PdfFormat);
        EXPECT_EQ(form->Printer().outputFileName(), "");
        EXPECT_EQ(PreviewSize(*form), ExpectedPreviewSize(*form));
        EXPECT_TRUE(errors.empty()) << errors.front().toStdString();

        clock.restart();
        Print(*form);
        EXPECT_LT(clock.elapsed(), 10000) << "Print took that long";
        EXPECT_EQ(errors, std::vector<QString>{NothingPrinted(why)});
        EXPECT_EQ(StatusMessage(*form), NothingPrinted(why));
        EXPECT_EQ(noDialog.Opened(), 0);
    }
}

// Printer setup with the server stalled: within the bound a message says that
// the printers cannot be offered, and offers to try again, to choose a PDF
// file or to cancel; the toolkit's dialog, which would ask the server on the
// window's thread, does not open. Cancel changes nothing; Try again asks
// again; "Print to File (PDF)..." chooses the file that Print then writes.
TEST_F(PrintServerLookUpTest, PrinterSetupWithAStalledServerOffersToTryAgainOrAPdfFile) {
    const test::TSilentPrintServer silent(TKind::Stalled);
    const TPointedAt pointed(silent.Address());
    const TNoPrintDialog noDialog;
    auto form = MakeForm();
    const std::string before = PrinterChoice(*form);

    QString text;
    QStringList buttons;
    WhenDialogOpens("QMessageBox", [&](QDialog& box) {
        text = static_cast<QMessageBox&>(box).text();
        buttons = ButtonsOf(box);
        ClickButton(box, "Cancel");
    });
    QElapsedTimer clock;
    clock.start();
    PrinterSetup(*form);
    EXPECT_LT(clock.elapsed(), 10000) << "Printer setup took that long";
    EXPECT_EQ(text, "The printers cannot be offered now: " +
                        Unanswered(silent.Address(), "did not answer within 3 s") + ".\n\n" + ServerAdvice +
                        ", then try again. You can also write the wallet to a PDF file and print that from a "
                        "computer with a printer.");
    EXPECT_EQ(buttons, (QStringList{"Try again", "Print to File (PDF)...", "Cancel"}));
    EXPECT_EQ(PrinterChoice(*form), before);
    EXPECT_EQ(StatusMessage(*form), LookUpFailed(Unanswered(silent.Address(), "did not answer within 3 s")));

    const QString file = folder.filePath("chosen without a server.pdf");
    int boxes = 0;
    WhenDialogOpens("QMessageBox", [&](QDialog& first) {
        ++boxes;
        WhenDialogOpens("QMessageBox", [&](QDialog& second) {
            ++boxes;
            WhenDialogOpens("QFileDialog", [&](QDialog& chooser) { SaveAs(chooser, file); });
            ClickButton(second, "Print to File (PDF)...");
        });
        ClickButton(first, "Try again");
    });
    PrinterSetup(*form);
    EXPECT_EQ(boxes, 2);
    EXPECT_EQ(form->Printer().outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(form->Printer().outputFileName(), file);
    EXPECT_EQ(StatusMessage(*form), "") << "a PDF file needs no printer";
    Print(*form);
    ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
    ExpectPrintedWallet(file, test::ExampleWallets[0], "595 x 842");
    EXPECT_EQ(noDialog.Opened(), 0);
}

// The server stalls at start-up and answers again afterwards (the proxy in
// front of the tests' print server stalls only the first connection): Print
// looks the printers up and reaches the default printer, on its own paper,
// as after a start-up where the server answered.
TEST_F(PrintServerLookUpTest, AfterTheServerAnswersAgainPrintReachesTheDefaultPrinter) {
    ASSERT_NO_FATAL_FAILURE(StartPrintServer());
    if (IsSkipped())
        return;
    ASSERT_NO_FATAL_FAILURE(server->SetDefault("QuillnestLetter"));
    test::TBreakingProxy proxy(server->Socket().toStdString());
    proxy.Arm(TFault::Stall, 0);
    const TPointedAt pointed(proxy.Address());
    QElapsedTimer clock;
    clock.start();
    auto form = MakeForm();
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_TRUE(proxy.Fired());
    EXPECT_EQ(StatusMessage(*form), LookUpFailed(Unanswered(proxy.Address(), "did not answer within 3 s")));

    Print(*form);
    ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
    EXPECT_EQ(form->Printer().outputFormat(), QPrinter::NativeFormat);
    EXPECT_EQ(form->Printer().printerName(), "QuillnestLetter");
    EXPECT_EQ(form->Printer().pageLayout().pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(PreviewSize(*form), ExpectedPreviewSize(*form));
    const QStringList jobs = server->Jobs("QuillnestLetter");
    ASSERT_EQ(jobs.size(), 1) << server->Log();
    EXPECT_EQ(StatusMessage(*form),
              QString("The wallet page was sent to the printer QuillnestLetter as job %1; "
                      "its address is %2.")
                  .arg(jobs.front(), QString::fromStdString(test::ExampleWallets[0].address)));
    form.reset(); // before the proxy it may still use
}

// The server stalls at start-up and again when Printer setup opens: the
// message says so; Try again finds it answering, and the toolkit's dialog
// offers its printers, the default one selected. The printer chosen there
// prints.
TEST_F(PrintServerLookUpTest, AfterTheServerAnswersAgainPrinterSetupOffersItsPrinters) {
    ASSERT_NO_FATAL_FAILURE(StartPrintServer());
    if (IsSkipped())
        return;
    test::TBreakingProxy proxy(server->Socket().toStdString());
    proxy.Arm(TFault::Stall, 0);
    const TPointedAt pointed(proxy.Address());
    auto form = MakeForm();
    ASSERT_TRUE(proxy.Fired());
    ASSERT_EQ(form->Printer().outputFormat(), QPrinter::PdfFormat);

    proxy.Arm(TFault::Stall, 0);
    QString text;
    WhenDialogOpens("QMessageBox", [&](QDialog& box) {
        text = static_cast<QMessageBox&>(box).text();
        ClickButton(box, "Try again");
    });
    QStringList offered;
    QString selected;
    PrinterSetupAndOk(*form, [&](QDialog& dialog) {
        auto* printers = test::Visible<QComboBox>(dialog, "printers");
        ASSERT_NE(printers, nullptr);
        for (int i = 0; i < printers->count(); ++i)
            offered << printers->itemText(i);
        selected = printers->currentText();
        test::ChoosePrinter(dialog, "QuillnestLetter");
    });
    EXPECT_TRUE(proxy.Fired());
    EXPECT_TRUE(text.startsWith("The printers cannot be offered now: " +
                                Unanswered(proxy.Address(), "did not answer within 3 s")))
        << text.toStdString();
    EXPECT_TRUE(offered.contains("QuillnestA4") && offered.contains("QuillnestLetter"))
        << offered.join(", ").toStdString();
    EXPECT_EQ(selected, "QuillnestA4") << "the default printer";
    EXPECT_EQ(StatusMessage(*form), "") << "the printers are looked up";
    EXPECT_EQ(form->Printer().printerName(), "QuillnestLetter");

    Print(*form);
    ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
    EXPECT_EQ(server->Jobs("QuillnestLetter").size(), 1) << server->Log();
    EXPECT_EQ(server->Jobs("QuillnestA4").size(), 0) << server->Log();
    form.reset();
}

// A server that answers a small question at once and then trickles (a byte
// every 40 ms) or stalls the list of its printers, which the toolkit asks for
// on the window's thread: the server's answer counts only when it is whole
// within the bound, so the window is up within seconds, set to no printer.
// Started while it answers, the window has its printers; when the list then
// trickles or stalls as Printer setup opens, the message says so within
// seconds (a server that answered, too slowly), and the toolkit's dialog
// never opens.
TEST_F(PrintServerLookUpTest, AServerThatTricklesOrStallsItsPrinterListHoldsNoWindow) {
    ASSERT_NO_FATAL_FAILURE(StartPrintServer());
    if (IsSkipped())
        return;
    const struct {
        TFault fault;
        const char* label;
    } rows[] = {{TFault::TrickleAnswer, "trickles"}, {TFault::Stall, "stalls"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        test::TBreakingProxy proxy(server->Socket().toStdString());
        const TPointedAt pointed(proxy.Address());
        const TNoPrintDialog noDialog;
        // It answered the question before the list.
        const QString late =
            Unanswered(proxy.Address(), "answered too slowly (not all of its answers came within 3 s)");
        proxy.ArmAt(row.fault, IPP_OP_CUPS_GET_PRINTERS);
        QElapsedTimer clock;
        clock.start();
        auto form = MakeForm();
        form->show();
        EXPECT_LT(clock.elapsed(), 10000) << "the window took that long to show";
        EXPECT_TRUE(proxy.Fired());
        EXPECT_EQ(StatusMessage(*form), LookUpFailed(late));
        EXPECT_EQ(form->Printer().outputFileName(), "");
        form.reset();

        form = MakeForm();
        ASSERT_EQ(form->Printer().printerName(), "QuillnestA4");
        proxy.ArmAt(row.fault, IPP_OP_CUPS_GET_PRINTERS);
        QString text;
        WhenDialogOpens("QMessageBox", [&](QDialog& box) {
            text = static_cast<QMessageBox&>(box).text();
            ClickButton(box, "Cancel");
        });
        clock.restart();
        PrinterSetup(*form);
        EXPECT_LT(clock.elapsed(), 10000) << "Printer setup took that long";
        EXPECT_TRUE(proxy.Fired());
        EXPECT_TRUE(text.startsWith("The printers cannot be offered now: " + late + "."))
            << text.toStdString();
        EXPECT_EQ(noDialog.Opened(), 0);
        EXPECT_EQ(form->Printer().printerName(), "QuillnestA4");
        form.reset();
    }
}

// A printer picked in an open Printer setup, its Properties and the printer
// chosen with OK are asked about before the toolkit looks the printer up:
// where the server has gone silent by then, a message says so within seconds,
// the list stays on the printer it showed, the Properties do not open, and OK
// leaves the dialog open.
TEST_F(PrintServerLookUpTest, APrinterPickedWhileTheServerStallsIsNotLookedUp) {
    ASSERT_NO_FATAL_FAILURE(StartPrintServer());
    if (IsSkipped())
        return;
    test::TBreakingProxy proxy(server->Socket().toStdString());
    const TPointedAt pointed(proxy.Address());
    auto form = MakeForm();
    QStringList texts;
    QString shown;
    bool stayedOpen = false;
    bool propertiesOpened = false;
    std::vector<qint64> took;
    const auto stalledWhile = [&](const std::function<void()>& act) {
        proxy.ArmAt(TFault::Stall, IPP_OP_GET_PRINTER_ATTRIBUTES);
        WhenDialogOpens("QMessageBox", [&](QDialog& box) {
            texts << static_cast<QMessageBox&>(box).text();
            box.accept();
        });
        QElapsedTimer clock;
        clock.start();
        act();
        took.push_back(clock.elapsed());
        EXPECT_TRUE(proxy.Fired());
    };
    WhenDialogOpens("QPrintDialog", [&](QDialog& dialog) {
        stalledWhile([&] { test::ChoosePrinter(dialog, "QuillnestLetter"); });
        if (auto* printers = test::Visible<QComboBox>(dialog, "printers"))
            shown = printers->currentText();
        test::ChoosePrinter(dialog, "QuillnestLetter"); // the server answers again
        {
            // Properties that open anyway are noted and closed.
            QTimer noProperties;
            QObject::connect(&noProperties, &QTimer::timeout, [&] {
                auto* opened = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (opened != nullptr && opened->inherits("QPrintPropertiesDialog")) {
                    propertiesOpened = true;
                    opened->reject();
                }
            });
            noProperties.start(10);
            stalledWhile(
                [&] { QTest::mouseClick(test::Visible<QPushButton>(dialog, "properties"), Qt::LeftButton); });
        }
        stalledWhile([&] { QTest::mouseClick(test::AcceptButton(dialog), Qt::LeftButton); });
        stayedOpen = dialog.isVisible();
        dialog.reject();
    });
    PrinterSetup(*form);
    for (const qint64 time : took)
        EXPECT_LT(time, 10000) << "the window waited that long";
    // The server answered the questions before the printer's.
    const QString text =
        "The printer QuillnestLetter cannot be offered now: " +
        Unanswered(proxy.Address(), "answered too slowly (not all of its answers came within 3 s)") +
        ".\n\n" + ServerAdvice + ", then ";
    EXPECT_EQ(texts, (QStringList{text + "pick it again.", text + "press Properties again.",
                                  text + "press OK again."}));
    EXPECT_FALSE(propertiesOpened);
    EXPECT_EQ(shown, "QuillnestA4");
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(form->Printer().printerName(), "QuillnestA4");
    form.reset();
}

// A server that asks for a password before it names its printers gets none,
// and the toolkit's own prompt (the user's name filled in) never shows: the
// window comes up saying that the server asks for a password for this user;
// Printer setup and Print say so too, and what to do, instead of opening the
// toolkit's dialog or printing. So also where the server answers the
// program's question and asks for a password only when the toolkit asks it
// the same (the proxy passes later connections to a server that asks). The
// toolkit sets up its prompt once in a process, as it first makes a printer:
// the row where the server asks later comes first.
TEST_F(PrintServerLookUpTest, AServerThatAsksForAPasswordToListItsPrintersGetsNoPrompt) {
    const struct {
        bool answersFirst;
        const char* label;
    } rows[] = {{true, "asks after the program's question"}, {false, "asks from the start"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        errors.clear();
        test::TPrintServer answering;
        if (row.answersFirst) {
            ASSERT_NO_FATAL_FAILURE(answering.Start());
            if (IsSkipped())
                return;
            ASSERT_NO_FATAL_FAILURE(answering.AddQueue("QuillnestA4"));
        }
        test::TPrintServer asking;
        asking.AskPasswordToList();
        ASSERT_NO_FATAL_FAILURE(asking.Start());
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(asking.AddQueue("QuillnestA4"));
        test::TBreakingProxy proxy((row.answersFirst ? answering : asking).Socket().toStdString());
        if (row.answersFirst)
            proxy.PassLaterConnectionsTo(asking.Socket().toStdString(), 1);
        const TPointedAt pointed(proxy.Address());
        const TNoPrintDialog noDialog(true);
        auto form = MakeForm();
        form->show();
        const QString asks = AsksForAPassword(proxy.Address());
        EXPECT_EQ(StatusMessage(*form), LookUpFailed(asks));
        EXPECT_EQ(form->Printer().outputFormat(), QPrinter::PdfFormat);
        EXPECT_EQ(form->Printer().outputFileName(), "");

        QString text;
        WhenDialogOpens("QMessageBox", [&](QDialog& box) {
            text = static_cast<QMessageBox&>(box).text();
            ClickButton(box, "Cancel");
        });
        PrinterSetup(*form);
        EXPECT_EQ(text,
                  "The printers cannot be offered now: " + asks + ".\n\n" + NoPasswordAdvice() +
                      " You can also write the wallet to a PDF file and print that from a computer with "
                      "a printer.");
        Print(*form);
        EXPECT_EQ(errors, std::vector<QString>{"Nothing was printed: the printers could not be looked up (" +
                                               asks + "). " + NoPasswordAdvice() +
                                               " Then print again, or choose \"Print to File (PDF)\" in "
                                               "Printer setup."});
        // Whatever the toolkit asks on the window's thread later on gets no
        // password either.
        EXPECT_EQ(QPrinterInfo::availablePrinterNames(), QStringList());
        EXPECT_EQ(noDialog.Titles(), QStringList()) << "dialogs that opened";
        form.reset();
    }
}

} // namespace

// A PDF file chosen through the message of a stalled server is kept as one
// chosen in Printer setup is: once the server answers again and a printer was
// chosen in between, "Print to File (PDF)" offers that file (not one of the
// toolkit's in the home folder), and the page goes there. The message's file
// chooser in turn offers the file chosen last, also while a printer is the
// choice.
TEST_F(PrintServerLookUpTest, AFileChosenThroughTheMessageIsOfferedAgainAfterAPrinter) {
    ASSERT_NO_FATAL_FAILURE(StartPrintServer());
    if (IsSkipped())
        return;
    test::TBreakingProxy proxy(server->Socket().toStdString());
    const TPointedAt pointed(proxy.Address());
    auto form = MakeForm();
    ASSERT_EQ(form->Printer().printerName(), "QuillnestA4");
    ASSERT_TRUE(QDir(folder.path()).mkdir("stick"));
    const QString file = folder.filePath("stick/wallet.pdf");

    // Through the message, the server stalled; then a printer, the server
    // answering again.
    proxy.Arm(TFault::Stall, 0);
    WhenDialogOpens("QMessageBox", [&](QDialog& box) {
        WhenDialogOpens("QFileDialog", [&](QDialog& chooser) { SaveAs(chooser, file); });
        ClickButton(box, "Print to File (PDF)...");
    });
    PrinterSetup(*form);
    ASSERT_TRUE(proxy.Fired());
    ASSERT_EQ(form->Printer().outputFileName(), file);
    PrinterSetupAndOk(*form, [](QDialog& dialog) { test::ChoosePrinter(dialog, "QuillnestLetter"); });
    ASSERT_EQ(form->Printer().outputFormat(), QPrinter::NativeFormat);
    ASSERT_EQ(form->Printer().printerName(), "QuillnestLetter");

    QString offered;
    PrinterSetupAndOk(*form, [&](QDialog& dialog) {
        test::ChoosePrinter(dialog, "Print to File (PDF)");
        auto* name = test::Visible<QLineEdit>(dialog, "filename");
        offered = name ? name->text() : "(no file name shown)";
    });
    EXPECT_EQ(offered, file) << "Printer setup after a printer";
    EXPECT_EQ(form->Printer().outputFileName(), file);
    Print(*form);
    ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(server->Jobs("QuillnestLetter"), QStringList()) << server->Log();

    PrinterSetupAndOk(*form, [](QDialog& dialog) { test::ChoosePrinter(dialog, "QuillnestLetter"); });
    ASSERT_EQ(form->Printer().printerName(), "QuillnestLetter");
    proxy.Arm(TFault::Stall, 0);
    offered = "(the file chooser did not open)";
    WhenDialogOpens("QMessageBox", [&](QDialog& box) {
        WhenDialogOpens("QFileDialog", [&](QDialog& chooser) {
            const QStringList selected = static_cast<QFileDialog&>(chooser).selectedFiles();
            offered = selected.isEmpty() ? "(nothing offered)" : selected.front();
            chooser.reject();
        });
        ClickButton(box, "Print to File (PDF)...");
    });
    PrinterSetup(*form);
    EXPECT_EQ(offered, file) << "the message's file chooser after a printer";
    EXPECT_EQ(form->Printer().printerName(), "QuillnestLetter") << "the chooser was cancelled";
    form.reset(); // before the proxy it may still use
}

} // namespace qn
