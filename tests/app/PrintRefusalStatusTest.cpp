#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "app/MainForm.h"
#include "tests/app/PrintingWindow.h"

// The status bar says what became of the last print only while it is true:
// a print refused before anything is written leaves no earlier "written".

namespace qn {
namespace {

class PrintRefusalStatusTest : public test::PrintingWindowTest {};

// A file written, then something that cannot take the page put at its name:
// the next print is refused, and the status bar no longer says the page was
// written: it is empty or says why this print was refused.
TEST_F(PrintRefusalStatusTest, ARefusedPrintLeavesNoEarlierResult) {
    const struct {
        const char* what;
        std::function<bool(const std::string& name)> put;
    } rows[] = {
        {"a folder", [](const std::string& name) { return mkdir(name.c_str(), 0700) == 0; }},
        {"a FIFO", [](const std::string& name) { return mkfifo(name.c_str(), 0600) == 0; }},
        {"a link to nothing",
         [](const std::string& name) { return symlink((name + ".gone").c_str(), name.c_str()) == 0; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        errors.clear();
        auto form = MakeForm();
        const QString file = PrintToPdf(*form, QPageSize::A4, folder.filePath(QString(row.what) + ".pdf"));
        ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
        ASSERT_TRUE(StatusMessage(*form).startsWith("The wallet page was written to " + file))
            << StatusMessage(*form).toStdString();
        ASSERT_TRUE(QFile::remove(file));
        ASSERT_TRUE(row.put(file.toStdString()));
        Print(*form);
        ASSERT_EQ(errors.size(), 1u) << "the print was not refused";
        // Cleared, or saying why this print was refused; never the earlier result.
        const QString status = StatusMessage(*form);
        EXPECT_TRUE(status.isEmpty() || status == errors.front()) << status.toStdString();
        EXPECT_FALSE(status.startsWith("The wallet page was written")) << status.toStdString();
    }
}

} // namespace
} // namespace qn
