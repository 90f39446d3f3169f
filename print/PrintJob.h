#pragma once

#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QPrinter>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "print/CupsPrinter.h"
#include "print/PdfFile.h"
#include "print/PrintSpoolFolder.h"

namespace qn {

// Where a finished job's page went, for the window to tell the person.
struct TPrintResult {
    bool toFile = false; // a PDF file; else a printer
    QString destination; // the file's absolute path, or the printer's name
    qint64 bytes = 0;    // the size of the file, or of the page handed to the printer
    int jobId = 0;       // the print system's job id; 0 for a file
    QString warning;     // what the person must know besides, such as a file readable by others; often empty
    // For a printer: what the print server said of the job once it had the
    // page (held, waiting for a paused printer, printed before a cancel).
    TJobNews news;
};

// One print job with the settings chosen in Printer setup: the printer or PDF
// file, paper, orientation, margins, resolution and, for a printer, copies,
// collation, duplex and colour. Every job draws on a PDF writer of its own, on
// the chosen printable page, so a job that fails to start or fails part-way
// leaves the chosen printer as it was, free to be set up again and to print
// the next job.
//
// The page is always written as a PDF through a TPdfFile (mode 0600, every
// write checked, complete before it counts). A PDF file is written under the
// chosen name, where it led when it was resolved, and nowhere else. A printer job's PDF is written into a
// private folder in memory (TPrintSpoolFolder), checked, then handed to the print system through libcups with
// the chosen options, and deleted with its folder when the job ends; the toolkit's own print path, which
// spools through the temporary folder on disk, is never used.
class TPrintJob {
  public:
    // Raises qn::Exception when there is no printer and no file, when there
    // is no private folder in memory for a printer job, or when the file
    // cannot be created. It does not talk to the print server: whether the
    // chosen printer is still there is found when the page is handed over.
    // A PDF file goes where file says (the chosen name resolved once, as the
    // replace question named it), or nowhere; without it the chosen name is
    // resolved now.
    TPrintJob(const QPrinter& chosen, const QString& title, std::optional<TPdfTarget> file = std::nullopt);
    // The message for a PDF file that cannot take the page: "The print job
    // could not be started: the file ... cannot be written (cause). advice",
    // naming the file that failed (a link's target), else file.
    static std::string FileNotStarted(const QString& file, const Exception& error);

    // The surface to begin a painter on; its page is the chosen printable page.
    QPagedPaintDevice& Device();
    // Why a painter could not begin on the device.
    std::string NotStartedMessage() const;
    // Ends a job that failed while drawing: nothing is printed, and the new
    // file and the job's folder are deleted. Returns a sentence (with a
    // leading space) naming a file made for the page that could not be
    // removed; empty when none was left.
    std::string Abort();
    // Completes the job after the painter has ended on the device: confirms
    // that the page was written whole and, for a printer, hands it to the
    // print system (ConfirmPage, then HandToPrinter with the default bounds,
    // on this thread). Raises qn::Exception naming the cause and what to do
    // when either fails; nothing partial is then left behind.
    TPrintResult Finish();
    // A printer job's checked page, opened anew for reading (O_CLOEXEC)
    // through its private folder's descriptor, never by path; the caller
    // closes it. Returns -1 with errno set, as open(2) does, when it cannot.
    int OpenWrittenPage() const;

    // Whether the job is for a printer, and which one (empty for a file).
    bool ForPrinter() const { return FPrinter.has_value(); }
    QString PrinterName() const;
    // Finish's first step, on the thread that drew the page: confirms that
    // the page was written whole, and returns its size in bytes. A printer
    // job's page then waits in the job's folder for HandToPrinter. Raises as
    // Finish does.
    qint64 ConfirmPage();
    // Finish's second step for a printer, on any one thread once ConfirmPage
    // has succeeded: hands the page to the print system within control's
    // bounds, then deletes the job's folder. Raises qn::Exception naming the
    // cause, or EPrinterGone; the message says the wallet was not printed
    // only where the print server leaves no doubt of it.
    TPrintResult HandToPrinter(THandOverControl& control);

  private:
    QString FTitle;
    QString FTarget;                      // the PDF file (a link's target), or the page in the job's folder
    std::optional<TCupsPrinter> FPrinter; // a job for a printer
    std::string FJobTitle;                // FTitle, for the thread that hands the page over
    std::vector<TJobOption> FOptions;     // the printer job's options
    std::optional<TPrintSpoolFolder> FSpool; // a printer job's folder; outlives the file in it
    std::unique_ptr<TPdfFile> FFile;
    std::unique_ptr<QPdfWriter> FWriter;
};

} // namespace qn
