#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>

#include "app/MainForm.h"
#include "tests/app/PrintingWindow.h"
#include "tests/app/WindowControls.h"

namespace qn {
namespace {

using test::AcceptButton;
using test::ChoosePaper;
using test::ChoosePdfFile;
using test::ChoosePrinter;
using test::Control;
using test::DialogButton;
using test::InProperties;
using test::PaperShown;
using test::PickPaper;
using test::Visible;
using test::WhenDialogOpens;

// Printer setup as a person uses it, on the window over the example wallets,
// with the print server of the test's own where a printer is needed.
class PrinterSetupTest : public test::PrintingWindowTest {
  protected:
    // The newest job of the queue; 0 when it has none.
    int LastJob(const QString& queue) const {
        int last = 0;
        for (const QString& id : server->Jobs(queue))
            last = std::max(last, id.toInt());
        return last;
    }
    // The page size of a PDF in whole points, as pdfinfo gives it ("420 x 595").
    static QString PagePoints(const QString& pdf) {
        const QRegularExpressionMatch size =
            QRegularExpression("Page size:\\s+([0-9.]+ x [0-9.]+) pts").match(RunForOutput("pdfinfo", {pdf}));
        return size.hasMatch() ? size.captured(1) : "(no page in " + pdf + ")";
    }
    // Picks the entry of a list in the properties by its text.
    static void PickText(QDialog& sheet, const char* list, const QString& text) {
        auto* entries = sheet.findChild<QComboBox*>(list);
        ASSERT_NE(entries, nullptr) << list;
        const int index = entries->findText(text);
        ASSERT_GE(index, 0) << list << ": " << text.toStdString();
        entries->setCurrentIndex(index);
    }
    static QString Shown(QDialog& sheet, const char* list) {
        auto* entries = sheet.findChild<QComboBox*>(list);
        return entries ? entries->currentText() : QString("(no %1)").arg(list);
    }
    // The list of the driver's options (the Advanced page) that offers entry.
    static QComboBox* DriverOption(QDialog& sheet, const QString& entry) {
        for (auto* list : Control<QWidget>(sheet, "cupsPropertiesPage")->findChildren<QComboBox*>())
            if (list->findText(entry) >= 0)
                return list;
        return nullptr;
    }
};

// The paper picked in Properties (A5) is what they show when opened again, and
// what prints after Cancel there (with another paper picked) or OK without a
// change, for a printer whose own paper is Letter and for a PDF file, on the
// same printer and after picking another printer and the first one again.
// pdfinfo gives A5 as 420 x 595 points.
TEST_F(PrinterSetupTest, APaperPickedInPropertiesIsShownAgainAndPrinted) {
    ASSERT_NO_FATAL_FAILURE(StartPrintServer());
    if (IsSkipped())
        return;
    const struct {
        bool toFile;
        bool cancel;
        bool printerChanged;
    } rows[] = {
        {false, true, false}, {false, false, false}, {false, true, true}, {false, false, true},
        {true, true, false},  {true, false, false},  {true, true, true},  {true, false, true},
    };
    for (const auto& row : rows) {
        const std::string name = std::string(row.toFile ? "file" : "printer") +
                                 (row.cancel ? ", Cancel" : ", OK untouched") +
                                 (row.printerChanged ? ", after a printer change" : ", same printer");
        SCOPED_TRACE(name);
        auto form = MakeForm();
        const QString file = folder.filePath("a5.pdf");
        QFile::remove(file);
        auto chooseTarget = [&](QDialog& dialog) {
            if (row.toFile)
                ChoosePdfFile(dialog, file);
            else
                ChoosePrinter(dialog, "QuillnestLetter");
        };
        PrinterSetupAndOk(*form, [&](QDialog& dialog) {
            chooseTarget(dialog);
            ChoosePaper(dialog, QPageSize::A5);
        });
        std::optional<QPageSize::PageSizeId> shown;
        PrinterSetupAndOk(*form, [&](QDialog& dialog) {
            if (row.printerChanged) {
                ChoosePrinter(dialog, "QuillnestA4");
                chooseTarget(dialog);
            }
            InProperties(dialog, [&](QDialog& sheet) {
                shown = PaperShown(sheet);
                if (row.cancel) {
                    EXPECT_TRUE(PickPaper(sheet, QPageSize::Legal));
                    QTest::mouseClick(DialogButton(sheet, QDialogButtonBox::Cancel), Qt::LeftButton);
                } else {
                    QTest::mouseClick(AcceptButton(sheet), Qt::LeftButton);
                }
            });
        });
        EXPECT_EQ(shown, QPageSize::A5) << "Properties opened again";
        Print(*form);
        ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
        if (row.toFile) {
            EXPECT_EQ(PagePoints(file), "420 x 595");
        } else {
            const int job = LastJob("QuillnestLetter");
            ASSERT_GT(job, 0) << server->Log();
            EXPECT_EQ(PagePoints(server->JobDocument(job)), "420 x 595");
            EXPECT_EQ(server->JobAttributes(job)["media"], "A5");
        }
    }
}

// The job options picked in Properties reach the job: "Hold Indefinitely"
// leaves it held on the server (nothing prints until a person releases it),
// with two pages per sheet, priority 70, a start banner and the driver's
// "Sealed" finishing. Opened again, Properties show them, and Cancel there keeps
// them for the next job; the job's own options stay with another printer.
TEST_F(PrinterSetupTest, JobOptionsPickedInPropertiesReachTheJob) {
    ASSERT_NO_FATAL_FAILURE(StartPrintServer());
    if (IsSkipped())
        return;
    auto form = MakeForm();
    PrinterSetupAndOk(*form, [&](QDialog& dialog) {
        ChoosePrinter(dialog, "QuillnestLetter");
        InProperties(dialog, [&](QDialog& sheet) {
            PickText(sheet, "jobHoldComboBox", "Hold Indefinitely");
            PickText(sheet, "startBannerPageCombo", "Standard");
            PickText(sheet, "pagesPerSheetCombo", "2 (2x1)");
            if (auto* priority = Control<QSpinBox>(sheet, "jobPrioritySpinBox"))
                priority->setValue(70);
            QComboBox* finishing = DriverOption(sheet, "Sealed");
            ASSERT_NE(finishing, nullptr) << "the driver's finishing is not offered";
            finishing->setCurrentIndex(finishing->findText("Sealed"));
            QTest::mouseClick(AcceptButton(sheet), Qt::LeftButton);
        });
    });
    const std::map<std::string, std::string> expected = {
        {"job-state", "pending-held"}, {"job-hold-until", "indefinite"}, {"number-up", "2"},
        {"job-priority", "70"},        {"job-sheets", "standard,none"},  {"QnFinish", "Sealed"},
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "as picked" : "after Properties were opened again and cancelled");
        Print(*form);
        ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
        const int job = LastJob("QuillnestLetter");
        ASSERT_GT(job, 0) << server->Log();
        std::map<std::string, std::string> attributes = server->JobAttributes(job);
        for (const auto& [option, value] : expected)
            EXPECT_EQ(attributes[option], value) << option;
        EXPECT_EQ(server->Jobs("QuillnestLetter", "completed"), QStringList()) << "a held job printed";
        QString hold, perSheet, finishing;
        PrinterSetupAndOk(*form, [&](QDialog& dialog) {
            InProperties(dialog, [&](QDialog& sheet) {
                hold = Shown(sheet, "jobHoldComboBox");
                perSheet = Shown(sheet, "pagesPerSheetCombo");
                if (QComboBox* choice = DriverOption(sheet, "Sealed"))
                    finishing = choice->currentText();
                PickText(sheet, "jobHoldComboBox", "Print Immediately");
                QTest::mouseClick(DialogButton(sheet, QDialogButtonBox::Cancel), Qt::LeftButton);
            });
        });
        EXPECT_EQ(hold, "Hold Indefinitely");
        EXPECT_EQ(perSheet, "2 (2x1)");
        EXPECT_EQ(finishing, "Sealed");
    }
    // The job's options go with it to another printer; the driver's options
    // belong to the printer they were picked for.
    PrinterSetupAndOk(*form, [](QDialog& dialog) { ChoosePrinter(dialog, "QuillnestA4"); });
    Print(*form);
    ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
    const int job = LastJob("QuillnestA4");
    ASSERT_GT(job, 0) << server->Log();
    std::map<std::string, std::string> attributes = server->JobAttributes(job);
    for (const auto& [option, value] : expected) {
        if (option != "QnFinish") {
            EXPECT_EQ(attributes[option], value) << option << " on another printer";
        }
    }
    EXPECT_NE(attributes["QnFinish"], "Sealed");
}

// A PDF file is written by the program: its Properties offer the paper and
// orientation, and no job options or pages per sheet, which no file would get.
TEST_F(PrinterSetupTest, PropertiesOfAPdfFileOfferNoJobOptions) {
    auto form = MakeForm();
    bool jobOptionsShown = true;
    bool pagesPerSheetShown = true;
    PrinterSetupAndOk(*form, [&](QDialog& dialog) {
        ChoosePdfFile(dialog, folder.filePath("wallet.pdf"));
        InProperties(dialog, [&](QDialog& sheet) {
            EXPECT_NE(Visible<QComboBox>(sheet, "pageSizeCombo"), nullptr);
            jobOptionsShown = false;
            if (auto* tabs = Visible<QTabWidget>(sheet, "tabs"))
                for (int i = 0; i < tabs->count(); ++i)
                    if (tabs->isTabVisible(i) && tabs->tabText(i).contains("Job"))
                        jobOptionsShown = true;
            auto* group = sheet.findChild<QWidget*>("pagesPerSheetButtonGroup");
            pagesPerSheetShown = group != nullptr && group->isVisible();
            QTest::mouseClick(AcceptButton(sheet), Qt::LeftButton);
        });
    });
    EXPECT_FALSE(jobOptionsShown);
    EXPECT_FALSE(pagesPerSheetShown);
}

// With printers to choose from (the dialog points its printer at the default
// one as it opens): a PDF file chosen with OK is what Printer setup shows
// when opened again, Cancel there keeps it, and the print writes that file
// while no job reaches a printer.
TEST_F(PrinterSetupTest, PrinterSetupOpensOnTheChosenFileAndCancelKeepsIt) {
    ASSERT_NO_FATAL_FAILURE(StartPrintServer());
    if (IsSkipped())
        return;
    auto form = MakeForm();
    ASSERT_EQ(form->Printer().printerName(), "QuillnestA4") << "the default printer is the first choice";
    const QString file = folder.filePath("chosen.pdf");
    PrinterSetupAndOk(*form, [&](QDialog& dialog) { ChoosePdfFile(dialog, file); });
    const std::string chosen = PrinterChoice(*form);
    ASSERT_EQ(form->Printer().outputFileName(), file);
    QString shownPrinter;
    QString shownFile;
    WhenDialogOpens("QPrintDialog", [&](QDialog& dialog) {
        shownPrinter = Visible<QComboBox>(dialog, "printers")->currentText();
        shownFile = Visible<QLineEdit>(dialog, "filename")->text();
        QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel),
                          Qt::LeftButton);
    });
    PrinterSetup(*form);
    EXPECT_EQ(shownPrinter, "Print to File (PDF)");
    EXPECT_EQ(shownFile, file);
    EXPECT_EQ(PrinterChoice(*form), chosen);
    Print(*form);
    ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
    ExpectPrintedWallet(file, test::ExampleWallets[0], "595 x 842");
    EXPECT_EQ(server->Jobs("QuillnestA4"), QStringList()) << server->Log();
    EXPECT_EQ(server->Jobs("QuillnestLetter"), QStringList()) << server->Log();
}

// Paper and orientation are picked through the dialog's Properties; the
// preview takes the new shape and the PDF has that page (pdfinfo: Letter
// across is 792 x 612 points).
TEST_F(PrinterSetupTest, PaperAndOrientationPickedInPrinterSetupArePrinted) {
    auto form = MakeForm();
    const QString file = folder.filePath("letter-across.pdf");
    PrinterSetupAndOk(*form, [&](QDialog& dialog) {
        ChoosePdfFile(dialog, file);
        ChoosePaper(dialog, QPageSize::Letter, true);
    });
    EXPECT_EQ(PreviewSize(*form), ExpectedPreviewSize(*form));
    EXPECT_GT(PreviewSize(*form).width(), PreviewSize(*form).height()) << "landscape";
    Print(*form);
    ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
    ExpectPrintedWallet(file, test::ExampleWallets[0], "792 x 612");
}

// Until the person picks a paper, each printer comes with its own default
// paper, at start-up and when picked in Printer setup; a paper picked stays
// when the printer changes.
TEST_F(PrinterSetupTest, APrintersOwnPaperIsUsedUntilThePersonPicksOne) {
    ASSERT_NO_FATAL_FAILURE(StartPrintServer());
    if (IsSkipped())
        return;
    ASSERT_NO_FATAL_FAILURE(server->SetDefault("QuillnestLetter"));
    auto form = MakeForm();
    auto paper = [&form] { return form->Printer().pageLayout().pageSize().id(); };
    EXPECT_EQ(paper(), QPageSize::Letter);
    EXPECT_EQ(PreviewSize(*form), ExpectedPreviewSize(*form));
    const QSize letter = PreviewSize(*form);
    const struct {
        const char* printer;
        std::optional<QPageSize::PageSizeId> picked;
        QPageSize::PageSizeId expected;
    } steps[] = {
        {"QuillnestA4", {}, QPageSize::A4},
        {"QuillnestLetter", {}, QPageSize::Letter},
        {"QuillnestLetter", QPageSize::A5, QPageSize::A5},
        {"QuillnestA4", {}, QPageSize::A5},
    };
    for (const auto& step : steps) {
        PrinterSetupAndOk(*form, [&step](QDialog& dialog) {
            ChoosePrinter(dialog, step.printer);
            if (step.picked)
                ChoosePaper(dialog, *step.picked);
        });
        EXPECT_EQ(form->Printer().printerName(), step.printer);
        EXPECT_EQ(paper(), step.expected)
            << step.printer << ": " << form->Printer().pageLayout().pageSize().name().toStdString();
        EXPECT_EQ(PreviewSize(*form), ExpectedPreviewSize(*form)) << step.printer;
        if (step.expected == QPageSize::A4) {
            EXPECT_LT(PreviewSize(*form).width(), letter.width()) << "A4 is narrower than Letter";
        }
    }
    EXPECT_TRUE(errors.empty());
}

// Printer setup chooses and never prints: its accept button says "OK", no
// button offers to print, and Cancel leaves the choice as it was even after
// another printer, file and paper were picked in the dialog.
TEST_F(PrinterSetupTest, PrinterSetupCancelledChangesNothing) {
    auto form = MakeForm();
    // The choice as a person makes it, so that the preview shows it.
    PrinterSetupAndOk(*form, [&](QDialog& dialog) {
        ChoosePdfFile(dialog, folder.filePath("chosen.pdf"));
        ChoosePaper(dialog, QPageSize::A4);
    });
    ASSERT_EQ(form->Printer().outputFileName(), folder.filePath("chosen.pdf"));
    const std::string before = PrinterChoice(*form);
    const QSize previewBefore = PreviewSize(*form);
    ASSERT_EQ(previewBefore, ExpectedPreviewSize(*form));
    QStringList buttons;
    QString title;
    WhenDialogOpens("QPrintDialog", [&](QDialog& dialog) {
        title = dialog.windowTitle();
        for (const QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->isVisible())
                buttons << button->text();
        ChoosePdfFile(dialog, folder.filePath("other.pdf"));
        ChoosePaper(dialog, QPageSize::Letter);
        dialog.reject();
    });
    PrinterSetup(*form);
    EXPECT_EQ(title, "Printer setup");
    EXPECT_TRUE(buttons.contains("OK")) << buttons.join(", ").toStdString();
    for (const QString& text : buttons)
        EXPECT_FALSE(text.contains("Print", Qt::CaseInsensitive)) << text.toStdString();
    EXPECT_EQ(PrinterChoice(*form), before);
    EXPECT_EQ(PreviewSize(*form), previewBefore);
    EXPECT_FALSE(QFile::exists(folder.filePath("chosen.pdf")));
    EXPECT_FALSE(QFile::exists(folder.filePath("other.pdf")));
    EXPECT_TRUE(errors.empty());
}

} // namespace
} // namespace qn
