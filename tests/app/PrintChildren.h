#pragma once

#include <QString>
#include <QStringList>

#include <string>

#include "tests/support/ChildProcess.h"

namespace qn {

// The test program started with one of these arguments runs a child of the
// printing tests instead of the tests, and reports on standard output.

// PrinterCopyInMemoryTest's child: prints through the window and reports
// which files the print path created where.
inline constexpr const char* PrinterCopyInMemoryChildArgument = "--printer-copy-in-memory-child";
int RunPrinterCopyInMemoryChild();

// PrintToPrinterTest's child: runs one printer job on the print server that
// CUPS_SERVER names, as the arguments after it say.
inline constexpr const char* PrintToPrinterChildArgument = "--print-to-printer-child";
int RunPrintToPrinterChild(const QStringList& arguments);

// SavedPrinterOptionsTest's child: prints through the window to the printer
// named after it (the default printer without one), on the print server that
// CUPS_SERVER names, with the saved options of its HOME.
inline constexpr const char* SavedOptionsChildArgument = "--saved-options-child";
int RunSavedOptionsChild(const QStringList& arguments);

// PrintBoundsTest's child: prints through the window to the queue named
// after it, on the print server that CUPS_SERVER names, and closes the window
// as that test says.
inline constexpr const char* PrintBoundsChildArgument = "--print-bounds-child";
int RunPrintBoundsChild(const QStringList& arguments);

// The queues the printing tests make on their print server, named after the
// paper each one prints on by default.
inline constexpr const char* A4Queue = "QuillnestA4";
inline constexpr const char* LetterQueue = "QuillnestLetter";

// What a child reported for what, as text ("(missing)" when it said nothing).
inline QString Reported(const std::string& report, const char* what) {
    return QString::fromStdString(test::Reported(report, what));
}

} // namespace qn
