#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ExampleWallets.h"
#include "app/MainForm.h"
#include "platform/Exceptions.h"
#include "tests/support/zbar/ZbarDecode.h"

namespace qn {
namespace {

std::multiset<std::string> StringsOf(const TWallet& wallet) {
    std::multiset<std::string> strings = {wallet.address, wallet.key1};
    if (!wallet.key2.empty())
        strings.insert(wallet.key2);
    return strings;
}

std::multiset<std::string> Decoded(const QImage& image) {
    const std::vector<std::string> texts = test::ZbarDecode(image);
    return {texts.begin(), texts.end()};
}

// The window over the example wallets: each generation hands out the example
// of the coin asked for (or, with a wallet set in `next`, that one).
class PreviewAndPrintTest : public testing::Test {
  protected:
    std::unique_ptr<TMainForm> MakeForm() {
        return std::make_unique<TMainForm>(
            [this](int coin) {
                if (failWith)
                    throw Exception("no random source");
                return next ? *next : test::ExampleWallets[coin];
            },
            [this](const QString& message) { errors.push_back(message); });
    }
    template <typename T> static T* Control(TMainForm& form, const char* name) {
        T* control = form.findChild<T*>(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    static QImage Preview(TMainForm& form) { return Control<QWidget>(form, "PaintBox1")->grab().toImage(); }
    static QSize PreviewSize(TMainForm& form) { return Control<QWidget>(form, "PaintBox1")->size(); }
    static QSize ExpectedPreviewSize(TMainForm& form) {
        const TPreviewGeometry page = form.PreviewNow();
        return {page.Width + 20, page.Height + 20};
    }

    // The window's printer writes a PDF of A4 paper into the folder.
    QString PrintToPdf(TMainForm& form) {
        QPrinter& printer = form.Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        const QString file = folder.filePath("wallet.pdf");
        printer.setOutputFileName(file);
        QTest::mouseClick(Control<QPushButton>(form, "PrintBtn"), Qt::LeftButton);
        return file;
    }
    static QString Run(const QString& program, const QStringList& arguments) {
        QProcess process;
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    std::optional<TWallet> next;
    bool failWith = false;
    std::vector<QString> errors;
    QTemporaryDir folder;
};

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

TEST_F(PreviewAndPrintTest, PrintsOnePageTitledPaperWalletThatScansBack) {
    auto form = MakeForm();
    for (int coin : {0, 2}) {
        Control<QComboBox>(*form, "CoinCombo")->setCurrentIndex(coin);
        const QString pdf = PrintToPdf(*form);
        ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
        const QString info = Run("pdfinfo", {pdf});
        EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Paper wallet\\n"))) << info.toStdString();
        const QString picture = folder.filePath("page");
        Run("pdftoppm", {"-r", "300", "-png", "-singlefile", pdf, picture});
        const QImage page(picture + ".png");
        ASSERT_FALSE(page.isNull());
        EXPECT_EQ(Decoded(page), StringsOf(test::ExampleWallets[coin])) << "coin " << coin;
        QFile::remove(pdf);
    }
}

TEST_F(PreviewAndPrintTest, PrintingWithoutAPrinterIsReported) {
    auto form = MakeForm();
    form->Printer().setOutputFormat(QPrinter::PdfFormat);
    form->Printer().setOutputFileName("");
    QTest::mouseClick(Control<QPushButton>(*form, "PrintBtn"), Qt::LeftButton);
    EXPECT_EQ(errors, std::vector<QString>{"The print job could not be started: no printer is available."});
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
// printing it aborts the job with the reason.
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
    PrintToPdf(*form);
    EXPECT_EQ(errors, std::vector<QString>{"Printing was aborted: Unknown coin 7"});
}

} // namespace
} // namespace qn
