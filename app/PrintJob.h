#pragma once

#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QPrinter>

#include <memory>
#include <string>

namespace qn {

// Where a finished job's page went, for the window to tell the person.
struct TPrintResult {
    bool toFile = false; // a PDF file; else a printer
    QString destination; // the file's absolute path, or the printer's name
    qint64 bytes = 0;    // the size of the file, or of the page handed to the printer
    int jobId = 0;       // the print system's job id; 0 for a file
};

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
    // Completes the job after the painter has ended on the device: confirms
    // that the page was written whole, or hands it to the print system.
    // Raises qn::Exception naming the cause when it was not; nothing partial
    // is then left behind.
    TPrintResult Finish();

  private:
    std::unique_ptr<QPrinter> FPrinter;  // a job for a printer
    std::unique_ptr<QPdfWriter> FWriter; // a job for a PDF file
    QString FFile;
};

} // namespace qn
