/*
 * Builds a fresh high-resolution QPrinter for one job by copying the target, page layout,
 * resolution, copies, collation, duplex, colour and page order from the printer chosen in setup.
 * For a native printer, the name is set and then read back together with the output format, and
 * any difference raises Exception.
 */
#include "app/JobPrinter.h"

#include "platform/Exceptions.h"

namespace qn {

std::unique_ptr<QPrinter> NewJobPrinter(const QPrinter& chosen) {
    auto job = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (chosen.outputFormat() == QPrinter::NativeFormat) {
        job->setPrinterName(chosen.printerName());
        if (job->outputFormat() != QPrinter::NativeFormat || job->printerName() != chosen.printerName())
            throw Exception("The printer \"" + chosen.printerName().toStdString() +
                            "\" is no longer available: choose a printer in Printer setup.");
    } else {
        // Any non-native choice is printed as PDF to the chosen file name.
        job->setOutputFormat(QPrinter::PdfFormat);
        job->setOutputFileName(chosen.outputFileName());
    }
    job->setResolution(chosen.resolution());
    job->setFullPage(chosen.fullPage());
    job->setPageLayout(chosen.pageLayout());
    job->setCopyCount(chosen.copyCount());
    job->setCollateCopies(chosen.collateCopies());
    job->setDuplex(chosen.duplex());
    job->setColorMode(chosen.colorMode());
    job->setPageOrder(chosen.pageOrder());
    return job;
}

} // namespace qn
