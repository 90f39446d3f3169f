#include "app/PrintJob.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "app/PrinterSetup.h"
#include "platform/Exceptions.h"

namespace qn {

TPrintJob::TPrintJob(const QPrinter& chosen, const QString& title) : FTitle(title) {
    if (chosen.outputFormat() == QPrinter::NativeFormat) {
        FPrinter.emplace(chosen.printerName().toStdString());
        FOptions = ChosenJobOptions(chosen);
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
    if (FPrinter)
        return HandToPrinter();
    TPrintResult result;
    result.toFile = true;
    result.destination = FTarget;
    result.bytes = bytes;
    return result;
}

// Reads the checked page back from the job's folder into the print system;
// the folder and its copy are deleted as soon as the job is handed over or
// has failed.
TPrintResult TPrintJob::HandToPrinter() {
    TPrintResult result;
    result.destination = QString::fromStdString(FPrinter->Name());
    const int fd = open(QFile::encodeName(FTarget).constData(), O_RDONLY | O_CLOEXEC);
    try {
        if (fd < 0)
            throw Exception(std::string("the page could not be read back from the print folder: ") +
                            std::strerror(errno));
        const auto [jobId, sent] = FPrinter->PrintPdf(FTitle.toStdString(), fd, FOptions);
        result.jobId = jobId;
        result.bytes = sent;
    } catch (const Exception& error) {
        if (fd >= 0)
            close(fd);
        Abort();
        std::string reason = error.Message();
        if (reason.empty() || reason.back() != '.')
            reason += '.';
        throw Exception("The wallet was not printed on the printer \"" + FPrinter->Name() + "\": " + reason);
    }
    close(fd);
    Abort(); // the job is the print system's now: the program's copy goes
    return result;
}

} // namespace qn
