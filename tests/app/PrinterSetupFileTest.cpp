#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <string>

#include "app/MainForm.h"
#include "tests/app/PrintingWindow.h"
#include "tests/app/WindowControls.h"
#include "tests/support/EnvironmentVariable.h"

// The PDF file of Printer setup as the person chooses it: a file chosen is
// offered again whenever "Print to File (PDF)" is picked, and a name that
// begins with "~/" is in the person's home folder.

namespace qn {
namespace {

using test::ChoosePdfFile;
using test::ChoosePrinter;
using test::Visible;
using test::WhenDialogOpens;

class PrinterSetupFileTest : public test::PrintingWindowTest {
  protected:
    // The file name that the dialog's field shows.
    static QString FileShown(QDialog& dialog) {
        auto* name = Visible<QLineEdit>(dialog, "filename");
        return name ? name->text() : QString("(no file name shown)");
    }
};

// Chosen on a stick, then a printer, then "Print to File (PDF)" again: the
// field offers the file chosen, in the same dialog and in a later one, and the
// page goes there, never to a default file in the home folder.
TEST_F(PrinterSetupFileTest, PdfFileChosenIsOfferedAgainAfterAPrinter) {
    ASSERT_NO_FATAL_FAILURE(StartPrintServer());
    if (IsSkipped())
        return;
    const QString file = folder.filePath("stick/wallet2.pdf");
    ASSERT_TRUE(QDir(folder.path()).mkdir("stick"));
    auto form = MakeForm();
    QString sameDialog;
    PrinterSetupAndOk(*form, [&](QDialog& dialog) {
        ChoosePdfFile(dialog, file);
        ChoosePrinter(dialog, "QuillnestLetter");
        ChoosePrinter(dialog, "Print to File (PDF)");
        sameDialog = FileShown(dialog);
    });
    EXPECT_EQ(sameDialog, file) << "back to the PDF file in the same dialog";
    EXPECT_EQ(form->Printer().outputFileName(), file);
    PrinterSetupAndOk(*form, [&](QDialog& dialog) { ChoosePrinter(dialog, "QuillnestLetter"); });
    ASSERT_EQ(form->Printer().printerName(), "QuillnestLetter");
    QString laterDialog;
    PrinterSetupAndOk(*form, [&](QDialog& dialog) {
        ChoosePrinter(dialog, "Print to File (PDF)");
        laterDialog = FileShown(dialog);
    });
    EXPECT_EQ(laterDialog, file) << "back to the PDF file in a later dialog";
    EXPECT_EQ(form->Printer().outputFileName(), file);
    Print(*form);
    ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(server->Jobs("QuillnestLetter"), QStringList()) << server->Log();
}

// "~/" at the start of the name, as in a shell, is the home folder (a
// temporary one of the test's own); elsewhere in the name "~" is a folder's
// name like any other.
TEST_F(PrinterSetupFileTest, TildeAtTheStartOfTheFileNameIsTheHomeFolder) {
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkpath("stick/~"));
    const test::TEnvironmentVariable homeVariable("HOME", home.path().toStdString());
    const struct {
        const char* typed;
        const char* inHome;
    } rows[] = {
        {"~/wallet.pdf", "wallet.pdf"},
        {"~/stick/wallet.pdf", "stick/wallet.pdf"},
        {"~/stick/~/wallet.pdf", "stick/~/wallet.pdf"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        const QString expected = QDir(home.path()).filePath(row.inHome);
        auto form = MakeForm();
        PrinterSetupAndOk(*form, [&](QDialog& dialog) { ChoosePdfFile(dialog, row.typed); });
        EXPECT_EQ(form->Printer().outputFileName(), expected);
        Print(*form);
        ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
        EXPECT_TRUE(QFile::exists(expected));
        QString offered;
        WhenDialogOpens("QPrintDialog", [&](QDialog& dialog) {
            offered = FileShown(dialog);
            dialog.reject();
        });
        PrinterSetup(*form);
        EXPECT_EQ(offered, expected) << "offered again";
    }
}

} // namespace
} // namespace qn
