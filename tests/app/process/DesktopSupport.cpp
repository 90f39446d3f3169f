/*
 * Helpers that drive and inspect a window on an X display from outside the program by running
 * xdotool, xwininfo, xprop and xwd as child processes with DISPLAY set, then reading their text
 * output. The polling helpers (WaitForWindows, SettledFrame, WorkArea, WindowManagerRuns) repeat a
 * query every 100 ms until they get an answer or reach a deadline. PlaceOf joins xwininfo's
 * geometry with the frame extents that the window manager publishes. PreloadPath keeps one folder
 * of links for the whole run.
 */
#include "tests/app/process/DesktopSupport.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace qn::test {
namespace {

// The number that follows label in text; nothing when there is none.
std::optional<int> NumberAfter(const std::string& text, const char* label) {
    // The label is escaped so its colons and other characters match literally, and the optional
    // minus keeps negative coordinates: "Absolute upper-left X:  -5" gives -5.
    const QRegularExpressionMatch match =
        QRegularExpression(QRegularExpression::escape(label) + "\\s*(-?\\d+)")
            .match(QString::fromStdString(text));
    return match.hasMatch() ? std::optional<int>(match.captured(1).toInt()) : std::nullopt;
}

} // namespace

namespace {

struct TPreloadFolder {
    std::filesystem::path path;
    TPreloadFolder() {
        char pattern[] = "/tmp/qn-preload-XXXXXX";
        // mkdtemp fills in the six X's in place, so afterwards pattern holds the folder's actual
        // name.
        if (mkdtemp(pattern) == nullptr)
            throw std::runtime_error("cannot create a folder for the preloaded libraries");
        path = pattern;
    }
    ~TPreloadFolder() {
        // The error_code overload keeps the destructor from throwing while statics are destroyed
        // at exit.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

} // namespace

std::string PreloadPath(const std::string& library) {
    // A path without a blank, tab, newline or colon is returned as it is, and no folder is made.
    if (library.find_first_of(" \t\n:") == std::string::npos)
        return library;
    // The folder is made once, when the first path needs it, and is removed when the program ends.
    static const TPreloadFolder folder;
    const std::filesystem::path link = folder.path / std::filesystem::path(library).filename();
    // An existing link is reused, so repeated calls for the same library return the same path,
    // e.g. "/tmp/qn-preload-ab12cd/libx.so".
    if (!std::filesystem::is_symlink(link))
        std::filesystem::create_symlink(library, link);
    return link.string();
}

TEnvironmentChanges ProgramEnvironment(const std::string& display) {
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    // The sanitizer settings are appended after any ASAN_OPTIONS the test run already has. With
    // none set, the value starts with a colon.
    return {{"DISPLAY", display},
            {"QT_QPA_PLATFORM", std::nullopt},
            {"WAYLAND_DISPLAY", std::nullopt},
            {"DBUS_SESSION_BUS_ADDRESS", "disabled:"},
            {"ASAN_OPTIONS",
             std::string(sanitizer ? sanitizer : "") + ":detect_leaks=0:verify_asan_link_order=0"}};
}

std::vector<std::string> WindowsTitled(const std::string& display, const std::string& title) {
    // xdotool ends with status 1 when no window matches: that is an answer
    // here, not a failure.
    TChildProcess search({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"},
                         {{"DISPLAY", display}});
    search.CloseInput();
    // A hang only adds a non-fatal failure, and whatever output the search gave is still read.
    if (!search.Wait(10s))
        ADD_FAILURE() << "xdotool search did not end";
    std::vector<std::string> windows;
    std::istringstream lines(search.Output());
    // Each non-empty output line is one window id.
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            windows.push_back(line);
    return windows;
}

std::vector<std::string> WaitForWindows(const std::string& display, const std::string& title,
                                        std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        std::vector<std::string> windows = WindowsTitled(display, title);
        // The search runs before any sleep, so a window that is already there returns at once.
        // After the deadline, the last (empty) result is returned.
        if (!windows.empty() || std::chrono::steady_clock::now() >= deadline)
            return windows;
        std::this_thread::sleep_for(100ms);
    }
}

std::string WindowSize(const std::string& display, const std::string& window) {
    const std::string geometry = RunToEnd({"xdotool", "getwindowgeometry", window}, {{"DISPLAY", display}});
    const std::size_t at = geometry.find("Geometry: ");
    // The offset 10 is the length of "Geometry: ". "Geometry: 640x480\n" gives "640x480"; output
    // without that marker is returned whole.
    return at == std::string::npos ? geometry : geometry.substr(at + 10, geometry.find('\n', at) - at - 10);
}

void PressReturn(const std::string& display, const std::string& window) {
    // --sync waits until the window has focus before the key is sent.
    RunToEnd({"xdotool", "windowfocus", "--sync", window, "key", "Return"}, {{"DISPLAY", display}});
}

void Click(const std::string& display, const std::string& window, int x, int y) {
    RunToEnd({"xdotool", "mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "1"},
             {{"DISPLAY", display}});
}

std::string Capture(const std::string& display, const std::string& window) {
    return RunToEnd({"xwd", "-id", window, "-silent"}, {{"DISPLAY", display}});
}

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
    // _NET_FRAME_EXTENTS is ordered left, right, top, bottom, while QMargins takes left, top,
    // right, bottom, hence captures 1, 3, 2, 4. For example, extents 2, 2, 24, 2 around 640x480 at
    // 100,100 give 644x506 at 98,76.
    return place.marginsAdded(QMargins(sides.captured(1).toInt(), sides.captured(3).toInt(),
                                       sides.captured(2).toInt(), sides.captured(4).toInt()));
}

QRect SettledFrame(const std::string& display, const std::string& window) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    QRect last = PlaceOf(display, window, true);
    int same = 0;
    while (same < 5 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(100ms);
        const QRect now = PlaceOf(display, window, true);
        // Any change resets the count, so five equal readings in a row (half a second) are needed.
        // At the deadline the latest reading is returned even if it has not settled.
        same = now == last ? same + 1 : 0;
        last = now;
    }
    return last;
}

QRect WorkArea(const std::string& display) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    for (;;) {
        const std::string area = RunToEnd({"xprop", "-root", "_NET_WORKAREA"}, {{"DISPLAY", display}});
        const QRegularExpressionMatch match =
            QRegularExpression("=\\s*(\\d+), (\\d+), (\\d+), (\\d+)").match(QString::fromStdString(area));
        // Only the first four numbers are taken: the first desktop's x, y, width and height.
        if (match.hasMatch())
            return QRect(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
                         match.captured(4).toInt());
        if (std::chrono::steady_clock::now() >= deadline)
            return {};
        std::this_thread::sleep_for(100ms);
    }
}

bool WindowManagerRuns(const std::string& display) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
        TChildProcess check({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, {{"DISPLAY", display}});
        check.CloseInput();
        // The output names a window id only once the window manager has set its check property;
        // each attempt may take up to 10 s of the 20 s allowed.
        if (check.Wait(10s) && check.Output().find("window id") != std::string::npos)
            return true;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

std::string RectText(const QRect& r) {
    // For example, "640x480 at 0,0".
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + " at " + std::to_string(r.x()) +
           "," + std::to_string(r.y());
}

} // namespace qn::test
