#include "app/PrintJob.h"

#include <QFile>
#include <QFileInfo>

#include "platform/Exceptions.h"

namespace qn {

TPrintJob::TPrintJob(const QPrinter& chosen, const QString& title) : FFile(chosen.outputFileName()) {
    if (chosen.outputFormat() != QPrinter::NativeFormat) {
        FWriter = std::make_unique<QPdfWriter>(FFile);
        FWriter->setTitle(title);
        FWriter->setResolution(chosen.resolution());
        FWriter->setPageLayout(chosen.pageLayout());
        return;
    }
    FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    FPrinter->setPrinterName(chosen.printerName());
    if (FPrinter->outputFormat() != QPrinter::NativeFormat || FPrinter->printerName() != chosen.printerName())
        throw Exception("The printer \"" + chosen.printerName().toStdString() +
                        "\" is no longer available: choose a printer in Printer setup.");
    FPrinter->setDocName(title);
    FPrinter->setResolution(chosen.resolution());
    FPrinter->setFullPage(chosen.fullPage());
    FPrinter->setPageLayout(chosen.pageLayout());
    FPrinter->setCopyCount(chosen.copyCount());
    FPrinter->setCollateCopies(chosen.collateCopies());
    FPrinter->setDuplex(chosen.duplex());
    FPrinter->setColorMode(chosen.colorMode());
    FPrinter->setPageOrder(chosen.pageOrder());
}

QPagedPaintDevice& TPrintJob::Device() {
    if (FPrinter)
        return *FPrinter;
    return *FWriter;
}

std::string TPrintJob::NotStartedMessage() const {
    if (FPrinter)
        return "The print job could not be started on the printer \"" +
               FPrinter->printerName().toStdString() + "\".";
    if (FFile.isEmpty())
        return "The print job could not be started: no printer is available. Choose \"Print to File (PDF)\" "
               "in Printer setup to write the wallet to a PDF file.";
    return "The print job could not be started: the file \"" + FFile.toStdString() + "\" cannot be written.";
}

void TPrintJob::Abort() {
    if (FPrinter)
        FPrinter->abort();
    else
        QFile::remove(FFile);
}

TPrintResult TPrintJob::Finish() {
    TPrintResult result;
    if (FPrinter) {
        if (FPrinter->printerState() == QPrinter::Error)
            throw Exception("The printer reported an error: the wallet may not have been printed.");
        result.destination = FPrinter->printerName();
        return result;
    }
    result.toFile = true;
    result.destination = QFileInfo(FFile).absoluteFilePath();
    result.bytes = QFileInfo(FFile).size();
    return result;
}

} // namespace qn
