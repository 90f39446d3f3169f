#pragma once

#include <QPrinter>

#include <memory>

namespace qn {

// A printer for one print job with the settings chosen in Printer setup: the
// printer or PDF file, paper, orientation, margins, resolution, copies, duplex
// and colour. Every job gets a printer of its own, so a job that fails to start
// or fails part-way leaves the chosen printer as it was, free to be set up
// again and to print the next job.
//
// Raises qn::Exception when the chosen printer is no longer installed: the
// print system would otherwise hand the job to its default printer.
std::unique_ptr<QPrinter> NewJobPrinter(const QPrinter& chosen);

} // namespace qn
