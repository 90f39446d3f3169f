#pragma once

#include <QRect>

#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

namespace qn::test {

// The environment of the built program on an X display, as on a desktop: the
// display set, and no offscreen platform, Wayland display or runtime folder
// of the test's own; no session bus, which Qt would otherwise try to start
// on the display. Under the sanitizers leak checking is off (the program
// makes itself non-dumpable, and LeakSanitizer's check at exit needs to attach
// to it) and a preloaded library may come before the sanitizer's runtime.
TEnvironmentChanges ProgramEnvironment(const std::string& display);

// The library's path as LD_PRELOAD can take it: that list splits at blanks and
// colons, so a library whose path holds them (a clone under "Mes projets") is
// named through a link in a folder of the test program's own under /tmp, removed
// when the program ends.
std::string PreloadPath(const std::string& library);

// The visible windows of the display titled exactly title, by xdotool.
std::vector<std::string> WindowsTitled(const std::string& display, const std::string& title);
// Waits until there is at least one such window, at most timeout.
std::vector<std::string> WaitForWindows(const std::string& display, const std::string& title,
                                        std::chrono::milliseconds timeout);
// A window's size as "<width>x<height>".
std::string WindowSize(const std::string& display, const std::string& window);
// Focuses the window and presses Return in it, as a person closing a box.
void PressReturn(const std::string& display, const std::string& window);
// Clicks the left mouse button at x, y of the window.
void Click(const std::string& display, const std::string& window, int x, int y);
// The window's picture (xwd format), kept in memory only: it shows keys.
std::string Capture(const std::string& display, const std::string& window);

// The window's place in screen pixels: with frame, grown by the frame that
// the window manager put around it (as it publishes it). An empty rectangle
// when xwininfo or the window manager does not say.
QRect PlaceOf(const std::string& display, const std::string& window, bool frame);
// The frame once it has stayed the same for half a second (the window manager
// frames the window, and the program may then fit it), at most 10 s.
QRect SettledFrame(const std::string& display, const std::string& window);
// The screen's available area as the window manager publishes it, once it
// has (it may do so a little after it manages windows), at most 10 s; an
// empty rectangle when it does not.
QRect WorkArea(const std::string& display);
// Whether a window manager runs on the display and manages windows, waiting
// at most 20 s for it.
bool WindowManagerRuns(const std::string& display);
// A rectangle as "<width>x<height> at <x>,<y>".
std::string RectText(const QRect& r);

} // namespace qn::test
