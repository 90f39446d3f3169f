#include <gtest/gtest.h>

#include <QRect>
#include <QRegularExpression>
#include <QString>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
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

// The number that follows label in text; nothing when there is none.
std::optional<int> NumberAfter(const std::string& text, const char* label) {
    const QRegularExpressionMatch match =
        QRegularExpression(QRegularExpression::escape(label) + "\\s*(-?\\d+)")
            .match(QString::fromStdString(text));
    return match.hasMatch() ? std::optional<int>(match.captured(1).toInt()) : std::nullopt;
}

// The window's place in screen pixels: with frame, grown by the frame that
// the window manager put around it (as it publishes it). An empty rectangle
// when xwininfo or the window manager does not say.
QRect PlaceOf(const std::string& display, const std::string& window, bool frame) {
    const std::string info = RunToEnd({"xwininfo", "-id", window}, {{"DISPLAY", display}});
    const auto x = NumberAfter(info, "Absolute upper-left X:");
    const auto y = NumberAfter(info, "Absolute upper-left Y:");
    const auto width = NumberAfter(info, "Width:");
    const auto height = NumberAfter(info, "Height:");
    if (!x || !y || !width || !height)
        return {};
    const QRect place(*x, *y, *width, *height);
    if (!frame)
        return place;
    const std::string extents =
        RunToEnd({"xprop", "-id", window, "_NET_FRAME_EXTENTS"}, {{"DISPLAY", display}});
    const QRegularExpressionMatch sides =
        QRegularExpression("=\\s*(\\d+), (\\d+), (\\d+), (\\d+)").match(QString::fromStdString(extents));
    if (!sides.hasMatch())
        return {};
    return place.marginsAdded(QMargins(sides.captured(1).toInt(), sides.captured(3).toInt(),
                                       sides.captured(2).toInt(), sides.captured(4).toInt()));
}

// The frame once it has stayed the same for half a second (the window manager
// frames the window, and the program may then fit it), at most 10 s.
QRect SettledFrame(const std::string& display, const std::string& window) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    QRect last = PlaceOf(display, window, true);
    int same = 0;
    while (same < 5 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(100ms);
        const QRect now = PlaceOf(display, window, true);
        same = now == last ? same + 1 : 0;
        last = now;
    }
    return last;
}

// The screen's available area as the window manager publishes it, once it
// has (it may do so a little after it manages windows), at most 10 s; an
// empty rectangle when it does not.
QRect WorkArea(const std::string& display) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    for (;;) {
        const std::string area = RunToEnd({"xprop", "-root", "_NET_WORKAREA"}, {{"DISPLAY", display}});
        const QRegularExpressionMatch match =
            QRegularExpression("=\\s*(\\d+), (\\d+), (\\d+), (\\d+)").match(QString::fromStdString(area));
        if (match.hasMatch())
            return QRect(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
                         match.captured(4).toInt());
        if (std::chrono::steady_clock::now() >= deadline)
            return {};
        std::this_thread::sleep_for(100ms);
    }
}

// openbox on the display, once it manages windows.
bool WindowManagerRuns(const std::string& display) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
        TChildProcess check({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, {{"DISPLAY", display}});
        check.CloseInput();
        if (check.Wait(10s) && check.Output().find("window id") != std::string::npos)
            return true;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

std::string Text(const QRect& r) {
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + " at " + std::to_string(r.x()) +
           "," + std::to_string(r.y());
}

TEST(WindowPlacement, TheFramedWindowOpensInsideTheScreenAtEveryScaleFactor) {
    const TVirtualDisplay display("1600x1000x24");
    TChildProcess manager({"openbox"},
                          {{"DISPLAY", display.Name()}, {"DBUS_SESSION_BUS_ADDRESS", "disabled:"}});
    ASSERT_TRUE(WindowManagerRuns(display.Name())) << manager.Errors();
    const QRect area = WorkArea(display.Name());
    ASSERT_EQ(area, QRect(0, 0, 1600, 1000)) << Text(area);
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
            << "the frame is " << Text(frame) << " in a screen area of " << Text(area);
        // The window manager framed the window, and the window with its status
        // bar at the bottom is inside the frame.
        EXPECT_TRUE(frame.contains(window) && frame.height() > window.height())
            << "the window is " << Text(window) << " in a frame of " << Text(frame);
        program.Kill();
    }
}

} // namespace
} // namespace qn
