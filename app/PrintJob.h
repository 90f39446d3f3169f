#pragma once

#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QPrinter>

#include <memory>
#include <string>

namespace qn {

// One print job with the settings chosen in Printer setup: the printer or PDF
// file, paper, orientation, margins, resolution and, for a printer, copies,
// duplex and colour. Every job has a device of its own, so a job that fails to
// start or fails part-way leaves the chosen printer as it was, free to be set
// up again and to print the next job. A PDF file is written directly by a PDF
// writer: it never passes through the print system and leaves no temporary
// file anywhere.
class TPrintJob {
  public:
    // Raises qn::Exception when the chosen printer is no longer installed: the
    // print system would otherwise hand the job to its default printer.
    TPrintJob(const QPrinter& chosen, const QString& title);

    // The surface to begin a painter on; its page is the chosen printable page.
    QPagedPaintDevice& Device();
    // Why a painter could not begin on the device.
    std::string NotStartedMessage() const;
    // Ends a job that failed while drawing: a printer drops it, a PDF file
    // that was begun is deleted.
    void Abort();
    // Whether the printer reported an error after the job ended.
    bool Failed() const;

  private:
    std::unique_ptr<QPrinter> FPrinter;  // a job for a printer
    std::unique_ptr<QPdfWriter> FWriter; // a job for a PDF file
    QString FFile;
};

} // namespace qn
