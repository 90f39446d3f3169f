#pragma once

#include <QStringList>

namespace qn {

// The print tests' program started with this argument runs
// ServerNameLookUpTest's child instead of the tests: in a mount namespace of
// its own whose name service is the test's (the folder after the argument),
// it prints a blank page, or asks the print server its question, on the
// server that CUPS_SERVER names, as the arguments after the folder say; and
// reports how long that took and how it ended.
inline constexpr const char* ServerNameChildArgument = "--server-name-child";
int RunServerNameChild(const QStringList& arguments);

} // namespace qn
