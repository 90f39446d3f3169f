#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QRect>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>

#include "PropertiesChild.h"
#include "app/MainForm.h"
#include "app/ProgramModules.h"
#include "platform/ModuleSequence.h"
#include "tests/app/process/ChildWindow.h"
#include "tests/app/process/DesktopSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/cups/PrintServer.h"
#include "tests/wallet/ExampleWallets.h"

// Where a printer's Properties open: on a screen of 1600 x 1000 pixels with a
// window manager (openbox) that frames them, at QT_SCALE_FACTOR=2, where they
// are laid out taller than the screen, the whole frame and their OK and Cancel
// lie inside the screen's available area. The test runs this test program
// again as a child on the display, which opens Printer setup and the
// Properties as a person does and reports where they are.

namespace qn {
namespace {

using namespace test;

// A rectangle as the child reports it, "<x> <y> <width> <height>".
std::string AsReport(const QRect& r) {
    return std::to_string(r.x()) + " " + std::to_string(r.y()) + " " + std::to_string(r.width()) + " " +
           std::to_string(r.height());
}

QRect ReportedRect(const std::string& report, const char* what) {
    std::istringstream numbers(test::Reported(report, what));
    int x = 0, y = 0, width = 0, height = 0;
    return numbers >> x >> y >> width >> height ? QRect(x, y, width, height) : QRect();
}

// The child's driver: every 50 ms it takes the next step of a person at the
// window, once what the step needs is on the screen. Each click is queued, so
// that the dialog it opens runs outside the driver's own tick.
class TPropertiesDriver {
  public:
    explicit TPropertiesDriver(QString entry) : FEntry(std::move(entry)) {}

    void Tick() {
        if (std::chrono::steady_clock::now() - FStarted > 60s)
            GiveUp();
        QWidget* modal = QApplication::activeModalWidget();
        TMainForm* form = ProgramWindow();
        if (FStep == 0 && !modal && form && form->isVisible()) {
            Click(form->findChild<QAbstractButton*>("PrinterSetupBtn"));
        } else if (FStep == 1 && qobject_cast<QPrintDialog*>(modal) && modal->isVisible()) {
            auto* printers = modal->findChild<QComboBox*>("printers");
            if (printers == nullptr || printers->findText(FEntry) < 0)
                GiveUp();
            printers->setCurrentIndex(printers->findText(FEntry));
            Click(modal->findChild<QPushButton*>("properties"));
        } else if (FStep == 2 && modal && modal->inherits("QPrintPropertiesDialog") &&
                   modal->windowHandle() && modal->windowHandle()->isExposed()) {
            WaitUntilFramed(*modal);
        } else if (FStep == 3 && qobject_cast<QPrintDialog*>(modal)) {
            ++FStep;
            static_cast<QDialog*>(modal)->reject();
        } else if (FStep == 4 && !modal && form) {
            ++FStep;
            form->close();
        }
    }

  private:
    // Ends the child with status 99, saying where it stuck.
    [[noreturn]] void GiveUp() const {
        QWidget* modal = QApplication::activeModalWidget();
        std::printf("timeout at step %d in %s\n", FStep,
                    modal ? modal->metaObject()->className() : "no dialog");
        std::fflush(stdout);
        std::_Exit(99);
    }
    // Once the frame has stayed the same for half a second (the window
    // manager frames the Properties, and the program may then fit them),
    // reports where they and their OK and Cancel are, then cancels them.
    void WaitUntilFramed(QWidget& properties) {
        const std::string display = qEnvironmentVariable("DISPLAY").toStdString();
        const std::string window = std::to_string(properties.winId());
        const QRect frame = PlaceOf(display, window, true);
        FSame = frame == FLastFrame ? FSame + 1 : 0;
        FLastFrame = frame;
        if (FSame < 10)
            return;
        const QRect inner = PlaceOf(display, window, false);
        const qreal scale = properties.devicePixelRatioF();
        auto* buttons = properties.findChild<QDialogButtonBox*>();
        std::printf("scale %g\nframe %s\nwindow %s\n", scale, AsReport(frame).c_str(),
                    AsReport(inner).c_str());
        const std::pair<const char*, QDialogButtonBox::StandardButton> shown[] = {
            {"ok", QDialogButtonBox::Ok}, {"cancel", QDialogButtonBox::Cancel}};
        for (const auto& [what, which] : shown) {
            QPushButton* button = buttons ? buttons->button(which) : nullptr;
            if (button == nullptr || !button->isVisible())
                continue;
            const QRect place(inner.topLeft() + button->mapTo(&properties, QPoint(0, 0)) * scale,
                              button->size() * scale);
            std::printf("%s %s\n", what, AsReport(place).c_str());
        }
        std::fflush(stdout);
        Click(buttons ? buttons->button(QDialogButtonBox::Cancel) : nullptr);
    }
    void Click(QAbstractButton* button) {
        if (button == nullptr)
            GiveUp();
        ++FStep;
        ClickSoon(*button);
    }

    QString FEntry;
    int FStep = 0;
    QRect FLastFrame;
    int FSame = 0;
    std::chrono::steady_clock::time_point FStarted = std::chrono::steady_clock::now();
};

} // namespace

int RunPropertiesChild(int argc, char** argv) {
    if (argc != 3)
        return 2;
    TModuleSequence modules = ProgramModules();
    TModuleScope scope(modules);
    int applicationArgc = 1;
    QApplication application(applicationArgc, argv);
    TPropertiesDriver driver(QString::fromLocal8Bit(argv[2]));
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&driver] { driver.Tick(); });
    ticks.start(50);
    TMainForm form([](int coin) { return test::ExampleWallets[coin]; });
    form.show();
    return application.exec();
}

namespace {

// A printer of the test's print server, whose Properties hold the job options
// too, and the PDF file, whose Properties hold the page alone.
TEST(PropertiesOnScreen, PropertiesOpenInsideTheScreenAtScaleFactorTwo) {
    TPrintServer server;
    ASSERT_NO_FATAL_FAILURE(server.Start());
    if (IsSkipped())
        return;
    ASSERT_NO_FATAL_FAILURE(server.AddQueue("QuillnestLetter", {"-o", "PageSize=Letter"}));
    const TVirtualDisplay display("1600x1000x24");
    TChildProcess manager({"openbox"},
                          {{"DISPLAY", display.Name()}, {"DBUS_SESSION_BUS_ADDRESS", "disabled:"}});
    ASSERT_TRUE(WindowManagerRuns(display.Name())) << manager.Errors();
    const QRect area = WorkArea(display.Name());
    ASSERT_EQ(area, QRect(0, 0, 1600, 1000)) << RectText(area);
    for (const char* entry : {"QuillnestLetter", "Print to File (PDF)"}) {
        SCOPED_TRACE(entry);
        TEnvironmentChanges environment = ProgramEnvironment(display.Name());
        environment["QT_SCALE_FACTOR"] = "2";
        environment["CUPS_SERVER"] = server.Socket().toStdString();
        TChildProcess child({ThisProgram(), PropertiesChildArgument, entry}, environment);
        const std::optional<TChildEnd> end = child.Wait(120s);
        ASSERT_TRUE(end && end->exited && end->status == 0)
            << (end ? end->ToString() : "still running") << "\n"
            << child.Output() << child.Errors();
        const std::string report = child.Output();
        ASSERT_EQ(test::Reported(report, "scale"), "2") << report;
        const QRect frame = ReportedRect(report, "frame");
        const QRect window = ReportedRect(report, "window");
        EXPECT_TRUE(area.contains(frame))
            << "the frame is " << RectText(frame) << " in a screen area of " << RectText(area);
        for (const char* button : {"ok", "cancel"}) {
            const QRect place = ReportedRect(report, button);
            EXPECT_TRUE(!place.isEmpty() && window.contains(place) && area.contains(place))
                << button << " is " << RectText(place) << " in Properties of " << RectText(window)
                << " in a screen area of " << RectText(area);
        }
    }
}

} // namespace
} // namespace qn
