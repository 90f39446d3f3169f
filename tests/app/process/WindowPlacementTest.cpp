#include <gtest/gtest.h>

#include <QRect>

#include <string>
#include <vector>

#include "app/MainForm.h"
#include "tests/app/process/DesktopSupport.h"

// Where the window opens: on a screen of 1600 x 1000 pixels with a window
// manager (openbox) that frames it, at the scale factors a person sets with
// QT_SCALE_FACTOR, the whole frame (title bar, borders and the status bar at
// the window's bottom) lies inside the screen's available area.

namespace qn {
namespace {

using namespace test;

TEST(WindowPlacement, TheFramedWindowOpensInsideTheScreenAtEveryScaleFactor) {
    const TVirtualDisplay display("1600x1000x24");
    TChildProcess manager({"openbox"},
                          {{"DISPLAY", display.Name()}, {"DBUS_SESSION_BUS_ADDRESS", "disabled:"}});
    ASSERT_TRUE(WindowManagerRuns(display.Name())) << manager.Errors();
    const QRect area = WorkArea(display.Name());
    ASSERT_EQ(area, QRect(0, 0, 1600, 1000)) << RectText(area);
    for (const char* scale : {"1", "1.5", "2"}) {
        SCOPED_TRACE(std::string("QT_SCALE_FACTOR=") + scale);
        TEnvironmentChanges environment = ProgramEnvironment(display.Name());
        environment["QT_SCALE_FACTOR"] = scale;
        TChildProcess program({QN_QUILLNEST}, environment);
        const std::vector<std::string> windows = WaitForWindows(display.Name(), TMainForm::Caption, 30s);
        ASSERT_EQ(windows.size(), 1u) << program.Errors();
        const QRect frame = SettledFrame(display.Name(), windows.front());
        const QRect window = PlaceOf(display.Name(), windows.front(), false);
        EXPECT_TRUE(area.contains(frame))
            << "the frame is " << RectText(frame) << " in a screen area of " << RectText(area);
        // The window manager framed the window, and the window with its status
        // bar at the bottom is inside the frame.
        EXPECT_TRUE(frame.contains(window) && frame.height() > window.height())
            << "the window is " << RectText(window) << " in a frame of " << RectText(frame);
        program.Kill();
    }
}

} // namespace
} // namespace qn
