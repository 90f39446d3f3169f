#pragma once

#include <QPrinter>
#include <QStringList>

#include <vector>

#include "print/CupsPrinter.h"

namespace qn {

// The options the person picked in a printer's Properties (its job options,
// pages per sheet and the printer driver's own options), as the toolkit keeps
// them on the printer: one list of names and values in turn.
QStringList CupsOptionsOf(const QPrinter& printer);
void SetCupsOptions(QPrinter& printer, const QStringList& options);

// Of picked options, those of the print job (scheduling, banner pages,
// priority, billing, pages per sheet, page set and ranges), which mean the
// same on every printer, without those of one printer's driver.
QStringList JobOptionsOnly(const QStringList& options);

// The job options chosen for a printer job: the paper, orientation, copies,
// collation, sides, colour and page order of the printer, and every option
// the person picked in the printer's Properties. Options without a value are
// left out.
std::vector<TJobOption> ChosenJobOptions(const QPrinter& chosen);

} // namespace qn
