#include "app/PrintJob.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "platform/Exceptions.h"

namespace qn {
namespace {

// The paper as the print system names it: the page size's own key ("A4",
// "Letter", or the printer's name for one of its sizes), or its measures.
std::string MediaName(const QPageSize& size) {
    if (size.id() != QPageSize::Custom)
        return size.key().toStdString();
    const QSizeF millimetres = size.size(QPageSize::Millimeter);
    return "Custom." + QString::number(millimetres.width()).toStdString() + "x" +
           QString::number(millimetres.height()).toStdString() + "mm";
}

std::string Sides(QPrinter::DuplexMode duplex) {
    switch (duplex) {
    case QPrinter::DuplexNone:
        return "one-sided";
    case QPrinter::DuplexLongSide:
        return "two-sided-long-edge";
    case QPrinter::DuplexShortSide:
        return "two-sided-short-edge";
    case QPrinter::DuplexAuto:
        break;
    }
    return {}; // the printer's own default
}

// The chosen paper, orientation, copies, collation, duplex and colour as job
// options. The PDF's page already has the chosen size and orientation; the
// options let the print system pick the paper and keep the page upright.
std::vector<TJobOption> JobOptions(const QPrinter& chosen) {
    const QPageLayout layout = chosen.pageLayout();
    std::vector<TJobOption> options{
        {"media", MediaName(layout.pageSize())},
        {"orientation-requested", layout.orientation() == QPageLayout::Landscape ? "4" : "3"},
        {"copies", std::to_string(chosen.copyCount())}};
    if (chosen.copyCount() > 1)
        options.emplace_back("multiple-document-handling", chosen.collateCopies()
                                                               ? "separate-documents-collated-copies"
                                                               : "separate-documents-uncollated-copies");
    if (const std::string sides = Sides(chosen.duplex()); !sides.empty())
        options.emplace_back("sides", sides);
    if (chosen.colorMode() == QPrinter::GrayScale)
        options.emplace_back("print-color-mode", "monochrome");
    return options;
}

} // namespace

TPrintJob::TPrintJob(const QPrinter& chosen, const QString& title)
    : FTitle(title), FJobTitle(title.toStdString()) {
    if (chosen.outputFormat() == QPrinter::NativeFormat) {
        FPrinter.emplace(chosen.printerName().toStdString());
        FOptions = JobOptions(chosen);
        FSpool.emplace();
        FTarget = FSpool->Path() + "/wallet.pdf";
    } else {
        FTarget = chosen.outputFileName();
        if (FTarget.isEmpty())
            throw Exception(
                "The print job could not be started: no printer is available. Choose \"Print to File (PDF)\" "
                "in Printer setup to write the wallet to a PDF file.");
        FTarget = QFileInfo(FTarget).absoluteFilePath();
    }
    try {
        FFile = std::make_unique<TPdfFile>(FTarget);
    } catch (const Exception& error) {
        if (FPrinter)
            throw Exception("The print job could not be started on the printer \"" + FPrinter->Name() +
                            "\": its page cannot be written to the private print folder (" + error.Message() +
                            ").");
        throw Exception("The print job could not be started: the file \"" + FTarget.toStdString() +
                        "\" cannot be written (" + error.Message() + ").");
    }
    FWriter = std::make_unique<QPdfWriter>(FFile.get());
    FWriter->setTitle(title);
    FWriter->setResolution(chosen.resolution());
    FWriter->setPageLayout(chosen.pageLayout());
}

QPagedPaintDevice& TPrintJob::Device() {
    return *FWriter;
}

std::string TPrintJob::NotStartedMessage() const {
    if (FPrinter)
        return "The print job could not be started on the printer \"" + FPrinter->Name() + "\".";
    return "The print job could not be started: the file \"" + FTarget.toStdString() +
           "\" cannot be written.";
}

void TPrintJob::Abort() {
    FWriter.reset();
    FFile.reset();
    FSpool.reset();
}

TPrintResult TPrintJob::Finish() {
    const qint64 bytes = ConfirmPage();
    if (FPrinter) {
        THandOverControl control;
        return HandToPrinter(control);
    }
    TPrintResult result;
    result.toFile = true;
    result.destination = FTarget;
    result.bytes = bytes;
    return result;
}

QString TPrintJob::PrinterName() const {
    return FPrinter ? QString::fromStdString(FPrinter->Name()) : QString();
}

// A printer job keeps only its folder with the page once the page is
// confirmed: the writer and the file are Qt's objects of this thread.
qint64 TPrintJob::ConfirmPage() {
    if (!FFile)
        throw Exception("The print job has already ended.");
    qint64 bytes = 0;
    try {
        bytes = FFile->Commit();
    } catch (const Exception& error) {
        Abort();
        if (FPrinter)
            throw Exception("The wallet was not printed: its page could not be written to the private print "
                            "folder in memory (" +
                            error.Message() + "), and nothing was sent to the printer \"" + FPrinter->Name() +
                            "\". Free some memory, or choose \"Print to File (PDF)\" in Printer setup, then "
                            "print again.");
        throw Exception("The wallet was not written to \"" + FTarget.toStdString() + "\" (" +
                        error.Message() +
                        "), and no partial file was left. Free space on the medium or choose another file in "
                        "Printer setup, then print again.");
    }
    if (FPrinter) {
        FWriter.reset();
        FFile.reset();
    }
    return bytes;
}

int TPrintJob::OpenWrittenPage() const {
    return open(QFile::encodeName(FTarget).constData(), O_RDONLY | O_CLOEXEC);
}

// Reads the checked page back from the job's folder into the print system;
// the folder and its copy are deleted as soon as the job is handed over or
// has failed.
TPrintResult TPrintJob::HandToPrinter(THandOverControl& control) {
    if (!FSpool || FFile)
        throw Exception("The print job has already ended, or its page is not confirmed.");
    TPrintResult result;
    result.destination = QString::fromStdString(FPrinter->Name());
    const int fd = OpenWrittenPage();
    try {
        if (fd < 0)
            throw Exception(std::string("the page could not be read back from the print folder: ") +
                            std::strerror(errno));
        const auto [jobId, sent] = FPrinter->PrintPdf(FJobTitle, fd, FOptions, control);
        result.jobId = jobId;
        result.bytes = sent;
    } catch (const EPrinterGone&) {
        if (fd >= 0)
            close(fd);
        FSpool.reset();
        throw;
    } catch (const Exception& error) {
        if (fd >= 0)
            close(fd);
        FSpool.reset();
        std::string reason = error.Message();
        if (reason.empty() || reason.back() != '.')
            reason += '.';
        throw Exception("The wallet was not printed on the printer \"" + FPrinter->Name() + "\": " + reason);
    }
    close(fd);
    FSpool.reset(); // the job is the print system's now: the program's copy goes
    return result;
}

} // namespace qn
