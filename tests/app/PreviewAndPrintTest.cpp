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

#include "ExampleWallets.h"
#include "app/MainForm.h"
#include "platform/Exceptions.h"
#include "tests/app/WindowControls.h"
#include "tests/support/cups/PrintServer.h"
#include "tests/support/zbar/ZbarDecode.h"

// Failing checks on Qt strings print them as text.
static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace qn {
namespace {

using test::Control;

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

// Calls act with the next modal dialog of the class that opens, from inside
// its own event loop.
void WhenDialogOpens(const char* className, std::function<void(QDialog&)> act) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, className, act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->inherits(className))
            return;
        poll->stop();
        poll->deleteLater();
        act(*dialog);
    });
    poll->start(10);
}

QPushButton* AcceptButton(QDialog& dialog) {
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    return buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
}

// The visible control of class T with this object name in the dialog; fails
// the test when there is none or the person cannot see it.
template <typename T> T* Visible(QWidget& dialog, const char* name) {
    T* control = dialog.findChild<T*>(name);
    EXPECT_TRUE(control != nullptr && control->isVisible()) << name << " is not shown";
    return control != nullptr && control->isVisible() ? control : nullptr;
}

// In the printer-setup dialog, as a user would: picks the entry of the
// printer list.
void ChoosePrinter(QDialog& dialog, const QString& entry) {
    auto* printers = Visible<QComboBox>(dialog, "printers");
    ASSERT_NE(printers, nullptr);
    const int index = printers->findText(entry);
    ASSERT_GE(index, 0) << entry.toStdString();
    printers->setCurrentIndex(index);
}

// Picks "Print to File (PDF)" and types the file's name.
void ChoosePdfFile(QDialog& dialog, const QString& file) {
    ChoosePrinter(dialog, "Print to File (PDF)");
    auto* name = Visible<QLineEdit>(dialog, "filename");
    ASSERT_NE(name, nullptr);
    name->selectAll();
    QTest::keyClicks(name, file);
}

// Clicks the dialog's Properties button and, in the properties that open,
// picks the paper (and landscape when asked), then accepts them.
void ChoosePaper(QDialog& dialog, QPageSize::PageSizeId paper, bool landscape = false) {
    auto* properties = Visible<QPushButton>(dialog, "properties");
    ASSERT_NE(properties, nullptr);
    bool picked = false;
    WhenDialogOpens("QPrintPropertiesDialog", [&](QDialog& sheet) {
        if (auto* sizes = Visible<QComboBox>(sheet, "pageSizeCombo"))
            for (int i = 0; i < sizes->count(); ++i)
                if (sizes->itemData(i).value<QPageSize>().id() == paper) {
                    sizes->setCurrentIndex(i);
                    picked = true;
                }
        if (landscape)
            if (auto* across = Visible<QRadioButton>(sheet, "landscape"))
                QTest::mouseClick(across, Qt::LeftButton, {},
                                  QPoint(across->height() / 2, across->height() / 2));
        sheet.accept();
    });
    QTest::mouseClick(properties, Qt::LeftButton);
    EXPECT_TRUE(picked) << "paper " << int(paper) << " is not offered";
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
    // print button comes back).
    static void Print(TMainForm& form) {
        auto* print = Control<QPushButton>(form, "PrintBtn");
        QTest::mouseClick(print, Qt::LeftButton);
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
    static QString StatusMessage(TMainForm& form) { return form.statusBar()->currentMessage(); }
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
        server = std::make_unique<test::TPrintServer>();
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

    std::unique_ptr<test::TPrintServer> server; // outlives the forms of the tests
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
                                           "\" cannot be written (No such file or directory)."});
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

// With printers to choose from (the dialog points its printer at the default
// one as it opens): a PDF file chosen with OK is what Printer setup shows
// when opened again, Cancel there keeps it, and the print writes that file
// while no job reaches a printer.
TEST_F(PreviewAndPrintTest, PrinterSetupOpensOnTheChosenFileAndCancelKeepsIt) {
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
TEST_F(PreviewAndPrintTest, PaperAndOrientationPickedInPrinterSetupArePrinted) {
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
TEST_F(PreviewAndPrintTest, APrintersOwnPaperIsUsedUntilThePersonPicksOne) {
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

// A queue whose default paper is Letter, with no paper picked, gets a job on
// Letter (pdfinfo on the document the print server was handed). The job's
// copy goes through a private folder in memory, here one of the test's own.
TEST_F(PreviewAndPrintTest, ALetterQueueGetsALetterJob) {
    ASSERT_NO_FATAL_FAILURE(StartPrintServer());
    if (IsSkipped())
        return;
    ASSERT_NO_FATAL_FAILURE(server->SetDefault("QuillnestLetter"));
    char memory[] = "/dev/shm/quillnest-test-XXXXXX"; // mode 0700
    ASSERT_NE(mkdtemp(memory), nullptr);
    const std::optional<QByteArray> runtime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")
                                                  ? std::optional(qgetenv("XDG_RUNTIME_DIR"))
                                                  : std::nullopt;
    qputenv("XDG_RUNTIME_DIR", memory);
    auto form = MakeForm();
    Print(*form);
    if (runtime)
        qputenv("XDG_RUNTIME_DIR", *runtime);
    else
        qunsetenv("XDG_RUNTIME_DIR");
    QDir(memory).removeRecursively();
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

// Printer setup chooses and never prints: its accept button says "OK", no
// button offers to print, and Cancel leaves the choice as it was even after
// another printer, file and paper were picked in the dialog.
TEST_F(PreviewAndPrintTest, PrinterSetupCancelledChangesNothing) {
    auto form = MakeForm();
    form->Printer().setOutputFormat(QPrinter::PdfFormat);
    form->Printer().setOutputFileName(folder.filePath("chosen.pdf"));
    form->Printer().setPageSize(QPageSize(QPageSize::A4));
    const std::string before = PrinterChoice(*form);
    const QSize previewBefore = PreviewSize(*form);
    QStringList buttons;
    WhenDialogOpens("QPrintDialog", [&](QDialog& dialog) {
        for (const QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->isVisible())
                buttons << button->text();
        ChoosePdfFile(dialog, folder.filePath("other.pdf"));
        ChoosePaper(dialog, QPageSize::Letter);
        dialog.reject();
    });
    PrinterSetup(*form);
    EXPECT_TRUE(buttons.contains("OK")) << buttons.join(", ").toStdString();
    for (const QString& text : buttons)
        EXPECT_FALSE(text.contains("Print", Qt::CaseInsensitive)) << text.toStdString();
    EXPECT_EQ(PrinterChoice(*form), before);
    EXPECT_EQ(PreviewSize(*form), previewBefore);
    EXPECT_FALSE(QFile::exists(folder.filePath("chosen.pdf")));
    EXPECT_FALSE(QFile::exists(folder.filePath("other.pdf")));
    EXPECT_TRUE(errors.empty());
}

// After a job that failed, choosing a PDF file on Letter paper in Printer
// setup takes effect at once (the preview takes Letter's shape) and the next
// print writes the wallet's one page there.
TEST_F(PreviewAndPrintTest, AFailedPrintDoesNotStopTheNextOne) {
    auto form = MakeForm();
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
