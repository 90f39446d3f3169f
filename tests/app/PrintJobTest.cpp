#include <gtest/gtest.h>

#include <QPrinter>
#include <QTemporaryDir>

#include <string>

#include "app/PrintJob.h"

namespace qn {
namespace {

// A job for a PDF file draws on the very page the preview shows: the chosen
// printer's printable page at its resolution.
TEST(PrintJobTest, APdfJobHasTheChosenPrintablePage) {
    QTemporaryDir folder;
    for (auto paper : {QPageSize::A4, QPageSize::Letter})
        for (auto orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
            QPrinter chosen(QPrinter::HighResolution);
            chosen.setOutputFormat(QPrinter::PdfFormat);
            chosen.setOutputFileName(folder.filePath("wallet.pdf"));
            chosen.setPageSize(QPageSize(paper));
            chosen.setPageOrientation(orientation);
            TPrintJob job(chosen, "Paper wallet");
            const std::string what =
                QPageSize(paper).name().toStdString() + " " + std::to_string(int(orientation));
            EXPECT_EQ(job.Device().width(), chosen.width()) << what;
            EXPECT_EQ(job.Device().height(), chosen.height()) << what;
            EXPECT_EQ(job.Device().logicalDpiX(), chosen.logicalDpiX()) << what;
            EXPECT_EQ(job.Device().logicalDpiY(), chosen.logicalDpiY()) << what;
        }
}

} // namespace
} // namespace qn
