#pragma once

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

} // namespace qn::test
