#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FileChooserChild.h"
#include "app/MainForm.h"
#include "app/ProgramModules.h"
#include "app/ProgramStart.h"
#include "platform/ModuleSequence.h"
#include "tests/app/process/ChildWindow.h"
#include "tests/support/ChildProcess.h"

// Whether the program leaves a file in the person's home folder. Qt's file
// chooser, reached from Printer setup, stores the folder it was last used in
// among Qt's settings under the home folder. The test runs this test program
// again as a child with HOME and XDG_CONFIG_HOME on empty folders of its own;
// the child picks a PDF file through that chooser as a person does and closes
// the window, and the test looks at what the two folders hold afterwards.

namespace qn {
namespace {

using namespace test;

// The child's driver: every 50 ms it takes the next step of a person at the
// window, once what the step needs is on screen. Each click is queued, so
// that the dialog it opens runs outside the driver's own tick.
class TFileChooserDriver {
  public:
    explicit TFileChooserDriver(QString pdf) : FPdf(std::move(pdf)) {}

    void Tick() {
        if (std::chrono::steady_clock::now() - FStarted > 30s)
            GiveUp();
        QWidget* modal = QApplication::activeModalWidget();
        TMainForm* form = ProgramWindow();
        if (FStep == 0 && !modal && form && form->isVisible()) {
            Click(form->findChild<QAbstractButton*>("PrinterSetupBtn"));
        } else if (FStep == 1 && qobject_cast<QPrintDialog*>(modal)) {
            PickPdfPrinter(modal);
            Click(Button(modal, "..."));
        } else if (FStep == 2 && qobject_cast<QFileDialog*>(modal)) {
            // The chooser opens in the home folder; the PDF's folder is beside it.
            Click(modal->findChild<QAbstractButton*>("toParentButton"));
        } else if (FStep == 3 && InFolder(modal, QFileInfo(FPdf).absoluteDir().absolutePath() + "/..")) {
            Enter(modal, QFileInfo(FPdf).absoluteDir().dirName());
        } else if (FStep == 4 && InFolder(modal, QFileInfo(FPdf).absolutePath())) {
            Type(modal, QFileInfo(FPdf).fileName());
        } else if (FStep == 5 && qobject_cast<QPrintDialog*>(modal) && ShowsPdf(modal)) {
            Click(modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
        } else if (FStep == 6 && !modal && form) {
            std::printf("chosen %s\n", qPrintable(form->Printer().outputFileName()));
            std::fflush(stdout);
            form->close();
            ++FStep;
        }
    }

  private:
    // Ends the child with status 99, saying where it stuck: the step, the
    // dialog up and what its buttons and fields show.
    [[noreturn]] void GiveUp() const {
        QWidget* modal = QApplication::activeModalWidget();
        std::printf("timeout at step %d in %s\n", FStep,
                    modal ? modal->metaObject()->className() : "no dialog");
        if (modal) {
            for (const QAbstractButton* button : modal->findChildren<QAbstractButton*>())
                std::printf("button [%s] enabled %d\n", qPrintable(button->text()), int(button->isEnabled()));
            for (const QLineEdit* field : modal->findChildren<QLineEdit*>())
                std::printf("field %s [%s]\n", qPrintable(field->objectName()), qPrintable(field->text()));
        }
        std::fflush(stdout);
        std::_Exit(99);
    }
    static QAbstractButton* Button(QWidget* dialog, const QString& text) {
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
            if (button->isVisible() && button->text() == text)
                return button;
        return nullptr;
    }
    // Picks the PDF entry of the dialog's printer list, as a person does.
    static void PickPdfPrinter(QWidget* dialog) {
        for (QComboBox* list : dialog->findChildren<QComboBox*>()) {
            const int entry = list->findText("Print to File (PDF)");
            if (entry >= 0 && list->isVisible())
                list->setCurrentIndex(entry);
        }
    }
    static bool InFolder(QWidget* modal, const QString& folder) {
        auto* chooser = qobject_cast<QFileDialog*>(modal);
        return chooser && chooser->directory() == QDir(folder);
    }
    // Enters a folder of the file chooser's list: a click on it, then Return.
    void Enter(QWidget* chooser, const QString& folder) {
        auto* list = chooser->findChild<QTreeView*>("treeView");
        const QModelIndexList found = list->model()->match(list->model()->index(0, 0, list->rootIndex()),
                                                           Qt::DisplayRole, folder, 1, Qt::MatchExactly);
        if (found.isEmpty())
            return; // not listed yet: again at the next tick
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(found.front()).center());
        QTest::keyClick(list, Qt::Key_Return);
        ++FStep;
    }
    // Types text into the file chooser's name field and presses its Save
    // button, once the chooser takes it (while it is still reading a folder
    // it may not yet: then again at the next tick).
    void Type(QWidget* chooser, const QString& text) {
        auto* name = chooser->findChild<QLineEdit*>("fileNameEdit");
        name->clear();
        QTest::keyClicks(name, text);
        QPushButton* save = chooser->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save);
        if (save->isEnabled())
            Click(save);
    }
    bool ShowsPdf(QWidget* dialog) const {
        for (const QLineEdit* field : dialog->findChildren<QLineEdit*>())
            if (field->isVisible() && field->text() == FPdf)
                return true;
        return false;
    }
    void Click(QAbstractButton* button) {
        if (!button) {
            std::printf("no button at step %d\n", FStep);
            std::fflush(stdout);
            std::_Exit(98);
        }
        ++FStep;
        ClickSoon(*button);
    }

    QString FPdf;
    int FStep = 0;
    std::chrono::steady_clock::time_point FStarted = std::chrono::steady_clock::now();
};

TFileChooserDriver* Driver = nullptr;

// Armed in the application object as soon as it exists.
void StartDriver() {
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, [] { Driver->Tick(); });
    timer->start(50);
}

// Every file and folder beneath folder, by its path relative to it.
std::vector<std::string> Contents(const std::filesystem::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        found.push_back(std::filesystem::relative(entry.path(), folder).string());
    return found;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names)
        joined += name + " ";
    return joined;
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

int RunFileChooserChild(int argc, char** argv) {
    if (argc != 4)
        return 2;
    const std::string mode = argv[2];
    TFileChooserDriver driver(QString::fromLocal8Bit(argv[3]));
    Driver = &driver;
    qAddPreRoutine(StartDriver);
    int applicationArgc = 1;
    if (mode == "program")
        return RunProgram(applicationArgc, argv, ProgramModules(), std::nullopt);
    TModuleSequence modules = ProgramModules();
    TModuleScope scope(modules);
    QApplication application(applicationArgc, argv);
    TMainForm form;
    form.show();
    return application.exec();
}

namespace {

class HomeFolder : public ::testing::Test {
  protected:
    HomeFolder() {
        char pattern[] = "/tmp/quillnest-home-test-XXXXXX";
        if (mkdtemp(pattern))
            folder = pattern;
        for (const char* name : {"home", "config", "pdf"})
            std::filesystem::create_directory(folder / name);
    }
    ~HomeFolder() override {
        if (!folder.empty())
            std::filesystem::remove_all(folder);
    }

    // Runs the child in mode; what it wrote on standard output, after it
    // ended with status 0.
    std::string RunChild(const std::string& mode) {
        TChildProcess child({std::filesystem::read_symlink("/proc/self/exe").string(),
                             FileChooserChildArgument, mode, Pdf().string()},
                            {{"HOME", (folder / "home").string()},
                             {"XDG_CONFIG_HOME", (folder / "config").string()},
                             {"XDG_CACHE_HOME", std::nullopt},
                             {"XDG_DATA_HOME", std::nullopt},
                             {"XDG_STATE_HOME", std::nullopt},
                             {"QT_QPA_PLATFORM", "offscreen"},
                             // No print server: the dialog lists no printer of the machine.
                             {"CUPS_SERVER", (folder / "no-print-server").string()}});
        const std::optional<TChildEnd> end = child.Wait(60s);
        EXPECT_TRUE(end && end->exited && end->status == 0)
            << mode << ": " << (end ? end->ToString() : "still running") << "\n"
            << child.Output() << child.Errors();
        return child.Output();
    }
    std::filesystem::path Pdf() const { return folder / "pdf" / "wallet.pdf"; }

    std::filesystem::path folder;
};

// The control: the window alone, without the program's start-up, leaves Qt's
// settings with the PDF's folder in the configuration folder. The program
// picks the same file the same way and leaves both folders empty.
TEST_F(HomeFolder, PrinterSetupsFileChooserLeavesNothingInTheHomeFolder) {
    ASSERT_FALSE(folder.empty());
    const std::string chosen = "chosen " + Pdf().string() + "\n";

    EXPECT_EQ(RunChild("bare"), chosen);
    const std::vector<std::string> written = Contents(folder / "config");
    ASSERT_EQ(written, std::vector<std::string>{"QtProject.conf"}) << Joined(written);
    EXPECT_NE(ReadFile(folder / "config" / "QtProject.conf").find((folder / "pdf").string()),
              std::string::npos)
        << ReadFile(folder / "config" / "QtProject.conf");
    std::filesystem::remove_all(folder / "config");
    std::filesystem::create_directory(folder / "config");

    EXPECT_EQ(RunChild("program"), chosen);
    EXPECT_EQ(Contents(folder / "home"), std::vector<std::string>{}) << Joined(Contents(folder / "home"));
    EXPECT_EQ(Contents(folder / "config"), std::vector<std::string>{}) << Joined(Contents(folder / "config"));
    EXPECT_EQ(Contents(folder / "pdf"), std::vector<std::string>{}) << "the chooser only chooses";
}

} // namespace
} // namespace qn
