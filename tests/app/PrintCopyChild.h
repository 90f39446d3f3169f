#pragma once

namespace qn {

// The test program started with this argument runs the print-copy child of
// PrintCopyTest instead of the tests: it prints through the window and reports
// on standard output which files the print path created where.
inline constexpr const char* PrintCopyChildArgument = "--print-copy-child";
int RunPrintCopyChild();

} // namespace qn
