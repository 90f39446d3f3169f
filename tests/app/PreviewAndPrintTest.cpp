#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/MainForm.h"
#include "platform/Exceptions.h"
#include "tests/app/PrintingWindow.h"
#include "tests/app/WindowControls.h"
#include "tests/support/EnvironmentVariable.h"
#include "tests/support/MemoryFolder.h"
#include "tests/support/cups/PrintServer.h"
#include "tests/support/zbar/ZbarDecode.h"
#include "tests/wallet/ExampleWallets.h"

namespace qn {
namespace {

using test::AcceptButton;
using test::ChoosePaper;
using test::ChoosePdfFile;
using test::Control;
using test::Decoded;
using test::StringsOf;
using test::WhenDialogOpens;

class PreviewAndPrintTest : public test::PrintingWindowTest {};

TEST_F(PreviewAndPrintTest, PreviewShowsThePageOfEachCoinsWallet) {
    auto form = MakeForm();
    auto* coins = Control<QComboBox>(*form, "CoinCombo");
    for (int coin = 0; coin < 4; ++coin) {
        coins->setCurrentIndex(coin);
        EXPECT_EQ(PreviewSize(*form), ExpectedPreviewSize(*form));
        EXPECT_EQ(Decoded(Preview(*form)), StringsOf(test::ExampleWallets[coin])) << "coin " << coin;
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(PreviewAndPrintTest, EditingTheCaptionChangesThePreviewAndNotTheKeys) {
    auto form = MakeForm();
    const QImage before = Preview(*form);
    const TWallet wallet = *form->Wallet();
    auto* caption = Control<QLineEdit>(*form, "Edit4");
    caption->selectAll();
    QTest::keyClicks(caption, "Savings 2026");
    const QImage after = Preview(*form);
    EXPECT_EQ(after.size(), before.size());
    EXPECT_NE(after, before);
    EXPECT_EQ(*form->Wallet(), wallet);
    EXPECT_EQ(Control<QLineEdit>(*form, "Edit1")->text().toStdString(), wallet.address);
    EXPECT_EQ(Decoded(after), StringsOf(wallet));
}

TEST_F(PreviewAndPrintTest, ZoomStepsResizeThePreview) {
    auto form = MakeForm();
    auto* zoom = Control<QSpinBox>(*form, "ZoomEd");
    const QSize at100 = PreviewSize(*form);
    QTest::keyClick(zoom, Qt::Key_Up);
    EXPECT_EQ(zoom->value(), 110);
    EXPECT_EQ(PreviewSize(*form), ExpectedPreviewSize(*form));
    EXPECT_GT(PreviewSize(*form).width(), at100.width());
    zoom->setValue(200);
    const QSize at200 = PreviewSize(*form);
    EXPECT_NEAR(at200.width() - 20, 2 * (at100.width() - 20), 1);
    EXPECT_NEAR(at200.height() - 20, 2 * (at100.height() - 20), 1);
    EXPECT_EQ(Decoded(Preview(*form)), StringsOf(*form->Wallet()));
}

// At zoom 1000 the page is some 8000 by 11000 pixels; the preview draws only
// the part a paint exposes.
TEST_F(PreviewAndPrintTest, Zoom1000DrawsOnlyTheExposedPart) {
    auto form = MakeForm();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    Control<QSpinBox>(*form, "ZoomEd")->setValue(1000);
    QApplication::processEvents();
    const QSize size = PreviewSize(*form);
    EXPECT_EQ(size, ExpectedPreviewSize(*form));
    EXPECT_GT(size.width(), 7000);
    // The top-left corner of the first QR code: 15 mm from the page's edges,
    // well inside the page at this zoom.
    const TPreviewGeometry page = form->PreviewNow();
    const int qrLeft = 10 + int(15 * page.Zoom);
    const QImage part = Control<QWidget>(*form, "PaintBox1")->grab(QRect(qrLeft, 10, 400, 2000)).toImage();
    EXPECT_EQ(part.size(), QSize(400, 2000));
    EXPECT_GT(std::count_if(reinterpret_cast<const QRgb*>(part.constBits()),
                            reinterpret_cast<const QRgb*>(part.constBits()) + part.width() * part.height(),
                            [](QRgb pixel) { return qGray(pixel) < 64; }),
              0)
        << "the part shows dark modules or text";
    EXPECT_TRUE(errors.empty());
}

// pdfinfo gives the paper in whole points: A4 595 x 842, Letter 612 x 792.
TEST_F(PreviewAndPrintTest, PrintsEachCoinOnA4AndLetterAsExactTextAndScanningCodes) {
    auto form = MakeForm();
    for (int coin = 0; coin < 4; ++coin) {
        Control<QComboBox>(*form, "CoinCombo")->setCurrentIndex(coin);
        const TWallet& wallet = test::ExampleWallets[coin];
        ASSERT_EQ(Control<QLineEdit>(*form, "Edit1")->text().toStdString(), wallet.address);
        for (auto [paper, points] :
             {std::pair{QPageSize::A4, "595 x 842"}, {QPageSize::Letter, "612 x 792"}}) {
            const QString pdf = PrintToPdf(*form, paper);
            ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
            ExpectPrintedWallet(pdf, wallet, points);
            QFile::remove(pdf);
        }
    }
}

// Keys full of "ff" and "fi": printed, each comes back letter for letter.
TEST_F(PreviewAndPrintTest, PrintsKeysWithoutLigatures) {
    next = TWallet{0, "1ffiaffineffuffoffice2fi3ff4ffi5fifi6ffff7afiffi8ffoffi9ffiffiffiffiffiffiffi",
                   "Kffiffiffiaffinefiefoffice2fi3ff4ffi5fifi6ffff7afiff",
                   "Ufifififififfffffffffffffiffiffiffiffiffiffiffiffi"};
    auto form = MakeForm();
    const QString pdf = PrintToPdf(*form);
    ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
    ExpectPrintedWallet(pdf, *next, "595 x 842");
}

// A job that cannot start (here: its PDF file would go into a folder that does
// not exist) is reported and writes nothing.
TEST_F(PreviewAndPrintTest, AJobThatCannotStartIsReported) {
    auto form = MakeForm();
    const QString file = folder.filePath("missing/wallet.pdf");
    PrintToPdf(*form, QPageSize::A4, file);
    EXPECT_EQ(errors, std::vector<QString>{"The print job could not be started: the file \"" + file +
                                           "\" cannot be written (No such file or directory). Its folder "
                                           "does not exist (was a medium removed?): choose an existing "
                                           "folder in Printer setup, then print again."});
    EXPECT_FALSE(QFile::exists(file));
}

// Where the print server has no printer at all, Qt's printer stands for a PDF
// file without a name: printing says what to do instead.
TEST_F(PreviewAndPrintTest, WithoutAnyPrinterPrintingSaysToChooseAPdfFile) {
    ASSERT_NO_FATAL_FAILURE(StartEmptyPrintServer());
    if (IsSkipped())
        return;
    auto form = MakeForm();
    ASSERT_TRUE(QPrinterInfo::availablePrinterNames().isEmpty());
    Print(*form);
    EXPECT_EQ(errors,
              std::vector<QString>{"The print job could not be started: no printer is available. Choose "
                                   "\"Print to File (PDF)\" in Printer setup to write the wallet to a PDF "
                                   "file."});
}

// A queue whose default paper is Letter, with no paper picked, gets a job on
// Letter (pdfinfo on the document the print server was handed). The job's
// copy goes through a private folder in memory, here one of the test's own.
TEST_F(PreviewAndPrintTest, ALetterQueueGetsALetterJob) {
    ASSERT_NO_FATAL_FAILURE(StartPrintServer());
    if (IsSkipped())
        return;
    ASSERT_NO_FATAL_FAILURE(server->SetDefault("QuillnestLetter"));
    const test::TMemoryFolder memory;
    ASSERT_FALSE(memory.Path().empty());
    auto form = MakeForm();
    {
        const test::TEnvironmentVariable runtime("XDG_RUNTIME_DIR", memory.Path());
        Print(*form);
    }
    ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !server->LastJobDocument().isEmpty(); }, 20000))
        << server->Log();
    const QString info = RunForOutput("pdfinfo", {server->LastJobDocument()});
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+612 x 792 pts"))) << info.toStdString();
    EXPECT_TRUE(StatusMessage(*form).startsWith("The wallet page was sent to the printer QuillnestLetter"))
        << StatusMessage(*form).toStdString();
}

// Printing to a file that exists asks first, on every print: No prints
// nothing and keeps the earlier wallet's file, Yes replaces it. The status
// bar says where each page went.
TEST_F(PreviewAndPrintTest, PrintingOverAnExistingFileAsksFirst) {
    auto form = MakeForm();
    const QString file = PrintToPdf(*form);
    ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
    EXPECT_EQ(StatusMessage(*form),
              QString("The wallet page was written to %1 (%2 bytes); its address is %3.")
                  .arg(file)
                  .arg(QFileInfo(file).size())
                  .arg(QString::fromStdString(test::ExampleWallets[0].address)));
    auto contents = [&file] {
        QFile pdf(file);
        return pdf.open(QIODevice::ReadOnly) ? pdf.readAll() : QByteArray();
    };
    const QByteArray first = contents();
    Control<QComboBox>(*form, "CoinCombo")->setCurrentIndex(1);
    QString asked;
    auto answer = [&asked](QMessageBox::StandardButton button) {
        asked.clear();
        WhenDialogOpens("QMessageBox", [&asked, button](QDialog& box) {
            asked = static_cast<QMessageBox&>(box).text();
            QTest::mouseClick(static_cast<QMessageBox&>(box).button(button), Qt::LeftButton);
        });
    };
    for (int round = 0; round < 2; ++round) {
        answer(QMessageBox::No);
        Print(*form);
        EXPECT_TRUE(asked.startsWith("The file \"" + file + "\" already exists.")) << asked.toStdString();
        EXPECT_EQ(contents(), first) << "round " << round;
        EXPECT_EQ(StatusMessage(*form), "Nothing was printed: " + file + " was kept.");
    }
    answer(QMessageBox::Yes);
    Print(*form);
    EXPECT_FALSE(asked.isEmpty());
    ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
    ExpectPrintedWallet(file, test::ExampleWallets[1], "595 x 842");
    EXPECT_EQ(StatusMessage(*form),
              QString("The wallet page was written to %1 (%2 bytes); its address is %3.")
                  .arg(file)
                  .arg(QFileInfo(file).size())
                  .arg(QString::fromStdString(test::ExampleWallets[1].address)));
}

// After a job that failed, choosing a PDF file on Letter paper in Printer
// setup takes effect at once (the preview takes Letter's shape) and the next
// print writes the wallet's one page there. The page starts on A4, chosen in
// Printer setup as a person does, so that the first preview is A4's whatever
// the default printer's paper.
TEST_F(PreviewAndPrintTest, AFailedPrintDoesNotStopTheNextOne) {
    auto form = MakeForm();
    PrinterSetupAndOk(*form, [&](QDialog& dialog) {
        ChoosePdfFile(dialog, folder.filePath("first.pdf"));
        ChoosePaper(dialog, QPageSize::A4);
    });
    PrintToPdf(*form, QPageSize::A4, folder.filePath("missing/wallet.pdf"));
    ASSERT_EQ(errors.size(), 1u);
    errors.clear();
    const QSize a4 = PreviewSize(*form);
    const QString file = folder.filePath("after-failure.pdf");
    WhenDialogOpens("QPrintDialog", [&](QDialog& dialog) {
        ChoosePdfFile(dialog, file);
        ChoosePaper(dialog, QPageSize::Letter);
        QTest::mouseClick(AcceptButton(dialog), Qt::LeftButton);
    });
    PrinterSetup(*form);
    ASSERT_EQ(form->Printer().outputFileName(), file);
    EXPECT_EQ(PreviewSize(*form), ExpectedPreviewSize(*form));
    EXPECT_GT(PreviewSize(*form).width(), a4.width()) << "Letter is wider than A4";
    EXPECT_LT(PreviewSize(*form).height(), a4.height()) << "and shorter";
    EXPECT_FALSE(QFile::exists(file)) << "setting up printed";
    Print(*form);
    ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
    ExpectPrintedWallet(file, test::ExampleWallets[0], "612 x 792");
}

// Without a wallet no generation sized the preview; its first paint does.
TEST_F(PreviewAndPrintTest, FailedStartUpStillSizesThePreviewWhenShown) {
    failWith = true;
    auto form = MakeForm();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return PreviewSize(*form) == ExpectedPreviewSize(*form); }))
        << PreviewSize(*form).width() << " x " << PreviewSize(*form).height();
    EXPECT_EQ(errors, std::vector<QString>{"no random source"});
}

TEST_F(PreviewAndPrintTest, PrintingWithoutAWalletIsRefused) {
    failWith = true;
    auto form = MakeForm();
    errors.clear();
    const QString pdf = PrintToPdf(*form);
    EXPECT_EQ(errors, std::vector<QString>{"There is no wallet to print: no wallet has been generated."});
    EXPECT_FALSE(QFile::exists(pdf));
}

// A wallet of a coin the page does not know cannot be drawn: the preview says
// so in place of the page and the error is reported once, not on every paint;
// printing it aborts the job with the reason and deletes the file begun.
TEST_F(PreviewAndPrintTest, DrawingFailuresAreReportedOnceAndAbortPrinting) {
    next = TWallet{7, "address", "key", ""};
    auto form = MakeForm();
    for (int i = 0; i < 3; ++i) {
        Preview(*form);
        Control<QWidget>(*form, "PaintBox1")->repaint();
        QApplication::processEvents();
    }
    EXPECT_EQ(errors, std::vector<QString>{"Unknown coin 7"});
    errors.clear();
    const QString pdf = PrintToPdf(*form);
    EXPECT_EQ(errors, std::vector<QString>{"Printing was aborted: Unknown coin 7"});
    EXPECT_FALSE(QFile::exists(pdf)) << "a half-drawn page is not left behind";
}

} // namespace
} // namespace qn
