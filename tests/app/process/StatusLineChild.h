#pragma once

namespace qn {

// The process test program started with this argument runs the child of
// StatusLineTest instead of the tests: it shows the program's window on the
// X display of its environment and, once the window has settled, reports what
// of its status bar's message a person can read.
inline constexpr const char* StatusLineChildArgument = "--status-line-child";
int RunStatusLineChild(int argc, char** argv);

} // namespace qn
