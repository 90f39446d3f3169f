#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/MainForm.h"
#include "platform/Exceptions.h"
#include "tests/app/WindowControls.h"
#include "tests/support/cups/PrintServer.h"
#include "tests/support/zbar/ZbarDecode.h"
#include "tests/wallet/ExampleWallets.h"

namespace qn::test {

inline std::multiset<std::string> StringsOf(const TWallet& wallet) {
    std::multiset<std::string> strings = {wallet.address, wallet.key1};
    if (!wallet.key2.empty())
        strings.insert(wallet.key2);
    return strings;
}

inline std::multiset<std::string> Decoded(const QImage& image) {
    const std::vector<std::string> texts = ZbarDecode(image);
    return {texts.begin(), texts.end()};
}

// The window over the example wallets: each generation hands out the example
// of the coin asked for (or, with a wallet set in `next`, that one).
class PrintingWindowTest : public testing::Test {
  protected:
    std::unique_ptr<TMainForm> MakeForm() {
        return std::make_unique<TMainForm>(
            [this](int coin) {
                if (failWith)
                    throw Exception("no random source");
                return next ? *next : ExampleWallets[coin];
            },
            [this](const QString& message) { errors.push_back(message); });
    }
    static QImage Preview(TMainForm& form) { return Control<QWidget>(form, "PaintBox1")->grab().toImage(); }
    static QSize PreviewSize(TMainForm& form) { return Control<QWidget>(form, "PaintBox1")->size(); }
    static QSize ExpectedPreviewSize(TMainForm& form) {
        const TPreviewGeometry page = form.PreviewNow();
        return {page.Width + 20, page.Height + 20};
    }

    // The window's printer writes a PDF of the paper into the file (by
    // default wallet.pdf in the test's folder).
    QString PrintToPdf(TMainForm& form, QPageSize::PageSizeId paper = QPageSize::A4, QString file = {}) {
        if (file.isEmpty())
            file = folder.filePath("wallet.pdf");
        QPrinter& printer = form.Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setPageSize(QPageSize(paper));
        Print(form);
        return file;
    }
    // Prints, and waits until a page sent to a printer is handed over (the
    // print button comes back); onItsWay acts while the page is on its way.
    static void Print(TMainForm& form, const std::function<void()>& onItsWay = {}) {
        auto* print = Control<QPushButton>(form, "PrintBtn");
        QTest::mouseClick(print, Qt::LeftButton);
        if (onItsWay)
            onItsWay();
        EXPECT_TRUE(QTest::qWaitFor([print] { return print->isEnabled(); }, 60000));
    }
    static void PrinterSetup(TMainForm& form) {
        QTest::mouseClick(Control<QPushButton>(form, "PrinterSetupBtn"), Qt::LeftButton);
    }
    // Printer setup, where act does what the person does before pressing OK.
    static void PrinterSetupAndOk(TMainForm& form, const std::function<void(QDialog&)>& act) {
        WhenDialogOpens("QPrintDialog", [act](QDialog& dialog) {
            act(dialog);
            QTest::mouseClick(AcceptButton(dialog), Qt::LeftButton);
        });
        PrinterSetup(form);
    }
    static QString StatusMessage(TMainForm& form) { return test::StatusText(form); }
    // The print server of the test's own, with two queues whose default papers
    // are A4 and Letter; QuillnestA4 is its default printer. It skips the test
    // without root (CI runs as root): check IsSkipped() after it.
    void StartPrintServer() {
        ASSERT_NO_FATAL_FAILURE(StartEmptyPrintServer());
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(server->AddQueue("QuillnestA4", {"-o", "PageSize=A4"}));
        ASSERT_NO_FATAL_FAILURE(server->AddQueue("QuillnestLetter", {"-o", "PageSize=Letter"}));
        ASSERT_NO_FATAL_FAILURE(server->SetDefault("QuillnestA4"));
    }
    void StartEmptyPrintServer() {
        server = std::make_unique<TPrintServer>();
        ASSERT_NO_FATAL_FAILURE(server->Start());
    }
    // What the window's printer is set to print to, and on which paper.
    static std::string PrinterChoice(TMainForm& form) {
        const QPrinter& printer = form.Printer();
        return std::to_string(int(printer.outputFormat())) + " " + printer.printerName().toStdString() + " " +
               printer.outputFileName().toStdString() + " " +
               printer.pageLayout().pageSize().name().toStdString() + " " +
               std::to_string(int(printer.pageLayout().orientation()));
    }
    // The page of a one-page PDF as a picture, and its words.
    QImage Rasterised(const QString& pdf) {
        const QString picture = folder.filePath("page");
        RunForOutput("pdftoppm", {"-r", "200", "-png", "-singlefile", pdf, picture});
        const QImage page(picture + ".png");
        QFile::remove(picture + ".png");
        return page;
    }
    static QStringList PdfWords(const QString& pdf) {
        return RunForOutput("pdftotext", {pdf, "-"}).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    }
    // Checks that the PDF is one page of the paper, titled "Paper wallet", whose
    // words hold each wallet string exactly once and no ligature, and whose QR
    // codes scan back to the wallet strings.
    void ExpectPrintedWallet(const QString& pdf, const TWallet& wallet, const char* paperPoints) {
        const QString info = RunForOutput("pdfinfo", {pdf});
        EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Paper wallet\\n"))) << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression(QString("Page size:\\s+") + paperPoints + " pts")))
            << info.toStdString();
        const QStringList words = PdfWords(pdf);
        for (const std::string& text : StringsOf(wallet))
            EXPECT_EQ(words.count(QString::fromStdString(text)), 1)
                << text << " in the words of coin " << wallet.coin << ":\n"
                << words.join(' ').toStdString();
        for (const QString& word : words)
            for (QChar c : word)
                EXPECT_FALSE(c.unicode() >= 0xFB00 && c.unicode() <= 0xFB06)
                    << "ligature in " << word.toStdString();
        EXPECT_EQ(Decoded(Rasterised(pdf)), StringsOf(wallet)) << "coin " << wallet.coin;
    }
    // Runs the program to its end and returns what it wrote on standard output.
    static QString RunForOutput(const QString& program, const QStringList& arguments) {
        QProcess process;
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    std::unique_ptr<TPrintServer> server; // outlives the forms of the tests
    std::optional<TWallet> next;
    bool failWith = false;
    std::vector<QString> errors;
    QTemporaryDir folder;
};

} // namespace qn::test
