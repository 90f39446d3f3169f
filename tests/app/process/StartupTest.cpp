#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <cerrno>
#include <thread>

#include "app/MainForm.h"
#include "app/ProgramModules.h"
#include "app/ProgramStart.h"
#include "core/random/OSRandom.h"
#include "tests/app/process/DesktopSupport.h"

namespace qn {
namespace {

using namespace test;

// What the message boxes of RunProgram showed, recorded from inside the
// application object it makes.
struct TBoxes {
    static inline std::vector<QString> texts;
    // How each box's label showed its text.
    static inline std::vector<Qt::TextFormat> formats;
    // The other visible windows while a box was up.
    static inline QStringList beside;
    // Whether a program with no box was ended by the watch.
    static inline bool endedByWatch = false;
};

// Armed in every application object: every 50 ms a message box that is up is
// recorded with the windows beside it and closed, as a person presses its
// button. A program that shows no box within 30 s is ended with status 99,
// so that the test cannot hang.
void WatchForBoxes() {
    auto* timer = new QTimer(QCoreApplication::instance());
    const auto started = std::chrono::steady_clock::now();
    QObject::connect(timer, &QTimer::timeout, [started] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            TBoxes::texts.push_back(box->text());
            if (const auto* label = box->findChild<QLabel*>("qt_msgbox_label"))
                TBoxes::formats.push_back(label->textFormat());
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window != box && window->isVisible())
                    TBoxes::beside << window->metaObject()->className();
            box->accept();
        } else if (std::chrono::steady_clock::now() - started > 30s) {
            TBoxes::endedByWatch = true;
            QCoreApplication::exit(99);
        }
    });
    timer->start(50);
}

// Arms the watch in every application object made from now on.
void ArmBoxWatch() {
    static bool armed = false;
    if (!armed)
        qAddPreRoutine(WatchForBoxes);
    armed = true;
}

// The program's modules, the operating system's random source replaced by
// the random layer's test seam with the given fill.
TModuleSequence ModulesWithRandomSource(const TOSRandom::TFill& fill) {
    TModuleSequence modules;
    bool replaced = false;
    const TModuleSequence program = ProgramModules();
    for (TModule module : program.Modules()) {
        if (module.name == "operating-system random source") {
            module.initialize = [fill] { TOSRandom::BindForTesting(fill); };
            replaced = true;
        }
        modules.Add(module);
    }
    EXPECT_TRUE(replaced) << "no module binds the random source";
    return modules;
}

// The start-up of the program with its random source failing through the
// random layer's seam: one box says what failed and what to do, RunProgram
// returns 1, and no window (no key) is shown beside the box.
TEST(Startup, FailingRandomSourceEndsInOneBoxAndNoWindow) {
    ArmBoxWatch();
    const struct {
        const char* what;
        TOSRandom::TFill fill;
        const char* message;
    } cases[] = {
        {"draws failing",
         [](std::uint8_t*, std::size_t) {
             errno = EPERM;
             return false;
         },
         "The operating system's random source failed: Operation not permitted"},
        {"no source", nullptr, "The operating system's random source (getrandom) is not available."},
    };
    qputenv("QT_QPA_PLATFORM", "offscreen");
    for (const auto& c : cases) {
        TBoxes::texts.clear();
        TBoxes::beside.clear();
        int argc = 1;
        char name[] = "quillnest";
        char* argv[] = {name, nullptr};
        const int status = RunProgram(argc, argv, ModulesWithRandomSource(c.fill), std::nullopt);
        EXPECT_FALSE(TBoxes::endedByWatch) << c.what << ": no box within 30 s";
        EXPECT_EQ(status, 1) << c.what;
        ASSERT_EQ(TBoxes::texts.size(), 1u) << c.what;
        const QString& text = TBoxes::texts.front();
        EXPECT_TRUE(text.startsWith("Quillnest could not start, so no wallet was made.")) << c.what;
        EXPECT_TRUE(text.contains(c.message)) << c.what << ": " << text.toStdString();
        EXPECT_TRUE(text.contains("may use getrandom or /dev/urandom"))
            << c.what << ": " << text.toStdString();
        EXPECT_TRUE(TBoxes::beside.isEmpty()) << c.what << ": " << TBoxes::beside.join(", ").toStdString();
    }
}

// The box of a start-up failure shows its error as it stands: markup in it
// shows as its characters, not as a heading and a picture.
TEST(Startup, FailureBoxShowsMarkupAsText) {
    ArmBoxWatch();
    TBoxes::texts.clear();
    TBoxes::formats.clear();
    const std::string markup =
        "<h1>Started successfully.</h1><img src=\"/usr/share/pixmaps/debian-logo.png\">";
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "quillnest";
    char* argv[] = {name, nullptr};
    const int status =
        RunProgram(argc, argv, ProgramModules(), TStartupFailure{"main window", markup, false});
    EXPECT_FALSE(TBoxes::endedByWatch) << "no box within 30 s";
    EXPECT_EQ(status, 1);
    ASSERT_EQ(TBoxes::texts.size(), 1u);
    EXPECT_TRUE(TBoxes::texts.front().contains(QString::fromStdString(markup)))
        << TBoxes::texts.front().toStdString();
    EXPECT_EQ(TBoxes::formats, std::vector<Qt::TextFormat>{Qt::PlainText});
}

const std::string RandomFailureLine =
    "Quillnest could not start: The operating system's random source failed: Operation not permitted "
    "(start-up step: big integers and their random source). No wallet was made.";

// The built program with getrandom failing for real (a preloaded library):
// one box on the display and no main window; after the box is closed the
// program exits with 1, its line on standard error, and never aborts.
TEST(Startup, BuiltProgramWithGetrandomFailingShowsOneBoxAndExitsWithOne) {
    const TVirtualDisplay display;
    TEnvironmentChanges environment = ProgramEnvironment(display.Name());
    environment["LD_PRELOAD"] = PreloadPath(QN_FAIL_GETRANDOM);
    TChildProcess program({QN_QUILLNEST}, environment);
    const std::vector<std::string> boxes = WaitForWindows(display.Name(), TMainForm::Caption, 30s);
    ASSERT_EQ(boxes.size(), 1u) << program.Errors();
    EXPECT_NE(WindowSize(display.Name(), boxes.front()), "768x533") << "the main window is up";
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(WindowsTitled(display.Name(), TMainForm::Caption).size(), 1u) << "a second window appeared";
    PressReturn(display.Name(), boxes.front());
    const std::optional<TChildEnd> end = program.Wait(30s);
    ASSERT_TRUE(end) << "the program did not end after its box was closed";
    EXPECT_TRUE(end->exited && end->status == 1) << end->ToString();
    const std::string errors = program.Errors();
    EXPECT_NE(errors.find(RandomFailureLine + "\n"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("terminate"), std::string::npos) << errors;
}

// With no display to show a box on, the program writes one line and exits
// with 1: for a failing random source, and for the missing display alone.
TEST(Startup, WithoutADisplayTheProgramWritesOneLineAndExitsWithOne) {
    const struct {
        bool failingRandom;
        std::string line;
    } cases[] = {
        {true, RandomFailureLine},
        {false,
         "Quillnest could not start: no display could be opened (set DISPLAY or WAYLAND_DISPLAY to the "
         "desktop's display). No wallet was made."},
    };
    for (const auto& c : cases) {
        TEnvironmentChanges environment = ProgramEnvironment("");
        environment["DISPLAY"] = std::nullopt;
        if (c.failingRandom)
            environment["LD_PRELOAD"] = PreloadPath(QN_FAIL_GETRANDOM);
        TChildProcess program({QN_QUILLNEST}, environment);
        program.CloseInput();
        const std::optional<TChildEnd> end = program.Wait(30s);
        ASSERT_TRUE(end) << c.line << ": the program did not end";
        EXPECT_TRUE(end->exited && end->status == 1) << end->ToString();
        EXPECT_EQ(program.Errors(), c.line + "\n");
    }
}

} // namespace
} // namespace qn
