#pragma once

namespace qn {

// The process test program started with this argument runs the child of
// PropertiesOnScreenTest instead of the tests: on the X display of its
// environment it opens Printer setup, picks the printer list's entry named
// after the argument, opens its Properties as a person does and reports where
// they lie on the screen once the window manager has framed them.
inline constexpr const char* PropertiesChildArgument = "--properties-child";
int RunPropertiesChild(int argc, char** argv);

} // namespace qn
