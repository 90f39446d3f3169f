#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>

#include "app/PdfFile.h"
#include "platform/Exceptions.h"

namespace qn {
namespace {

// Only a file that ends as a PDF must is completed; one cut off before its
// end marker (or empty) is refused and removed, whatever the writes returned.
TEST(PdfFileTest, CompletesOnlyAFileThatEndsAsAPdf) {
    const std::pair<QByteArray, bool> rows[] = {
        {"%PDF-1.4\n1 0 obj\n<<>>\nendobj\ntrailer\n<<>>\n%%EOF\n", true},
        {"%PDF-1.4\n1 0 obj\n<<>>\nendobj\n", false},
        {"", false},
    };
    for (const auto& [contents, complete] : rows) {
        QTemporaryDir folder;
        const QString target = folder.filePath("wallet.pdf");
        TPdfFile file(target);
        ASSERT_EQ(file.write(contents), contents.size());
        try {
            EXPECT_EQ(file.Commit(), contents.size());
            EXPECT_TRUE(complete) << contents.toStdString();
        } catch (const Exception& error) {
            EXPECT_FALSE(complete) << contents.toStdString() << ": " << error.Message();
            EXPECT_EQ(error.Message(),
                      "the page was not completed (the file does not end as a PDF file must)");
        }
        QFile written(target);
        EXPECT_EQ(written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray("(none)"),
                  complete ? contents : QByteArray("(none)"));
        EXPECT_EQ(
            QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).size(),
            complete ? 1 : 0);
    }
}

} // namespace
} // namespace qn
