#pragma once

#include <QStringList>

namespace qn {

// The print tests' program started with this argument runs PdfFileTest's
// child instead of the tests: it writes a page to the file named after it
// and is killed by the system at the moment the page would be given a name.
inline constexpr const char* PdfFileChildArgument = "--pdf-file-child";
int RunPdfFileChild(const QStringList& arguments);

} // namespace qn
