#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/Exceptions.h"
#include "print/PdfFile.h"
#include "print/PrintSpoolFolder.h"
#include "tests/support/EnvironmentVariable.h"
#include "tests/support/MemoryFolder.h"

namespace qn {
namespace {

using test::IsInMemory;
using test::TMemoryFolder;

QByteArray Contents(const QString& file) {
    QFile opened(file);
    return opened.open(QIODevice::ReadOnly) ? opened.readAll() : QByteArray("(none)");
}

// The job's folder is a new private folder in memory inside parent; it goes
// with everything in it when the spool folder ends.
void ExpectPrivateFolderIn(const std::string& parent, const std::optional<std::string>& runtime) {
    const std::string what = "runtime folder " + runtime.value_or("unset");
    QString path;
    {
        const test::TEnvironmentVariable variable("XDG_RUNTIME_DIR", runtime);
        const TPrintSpoolFolder spool(parent == runtime ? "/nonexistent" : parent);
        path = spool.Path();
        EXPECT_EQ(QFileInfo(path).absolutePath().toStdString(), parent) << what;
        struct stat status{};
        ASSERT_EQ(lstat(path.toLocal8Bit().constData(), &status), 0) << what;
        EXPECT_TRUE(S_ISDIR(status.st_mode)) << what;
        EXPECT_EQ(status.st_mode & 07777, 0700u) << what;
        EXPECT_EQ(status.st_uid, geteuid()) << what;
        EXPECT_TRUE(IsInMemory(path.toStdString())) << what;
        QFile page(path + "/wallet.pdf");
        ASSERT_TRUE(page.open(QIODevice::WriteOnly)) << what;
    }
    EXPECT_FALSE(QFileInfo::exists(path)) << what;
}

// A usable runtime folder holds the job's folder; one that is missing or not
// the user's private folder gives way to the shared memory folder.
TEST(PrintSpoolFolderTest, KeepsTheJobInThePrivateRuntimeFolderElseInSharedMemory) {
    const TMemoryFolder runtime;
    const TMemoryFolder shared;
    ASSERT_FALSE(runtime.Path().empty());
    ASSERT_FALSE(shared.Path().empty());
    ASSERT_TRUE(IsInMemory(runtime.Path())) << "/dev/shm is not a memory file system";
    ASSERT_EQ(mkdir(runtime.Sub("open").c_str(), 0755), 0);
    ASSERT_EQ(chmod(runtime.Sub("open").c_str(), 0755), 0);
    ASSERT_EQ(symlink(runtime.Path().c_str(), runtime.Sub("link").c_str()), 0);
    std::vector<std::optional<std::string>> unusable{std::nullopt, "", "relative/folder", runtime.Sub("open"),
                                                     runtime.Sub("link")};
    // A folder of another user needs root to make (chown).
    const bool asRoot = geteuid() == 0;
    if (asRoot) {
        ASSERT_EQ(mkdir(runtime.Sub("foreign").c_str(), 0700), 0);
        ASSERT_EQ(chown(runtime.Sub("foreign").c_str(), geteuid() + 1, getegid()), 0);
        unusable.push_back(runtime.Sub("foreign"));
    }

    ExpectPrivateFolderIn(runtime.Path(), runtime.Path());
    for (const std::optional<std::string>& folder : unusable)
        ExpectPrivateFolderIn(shared.Path(), folder);
    if (!asRoot)
        GTEST_SKIP() << "the row of a runtime folder of another user needs root; the other rows passed";
}

// Without either place the job is refused, saying why for each and what to do.
TEST(PrintSpoolFolderTest, RefusesWhenNoMemoryFolderIsAvailable) {
    const TMemoryFolder memory;
    ASSERT_FALSE(memory.Path().empty());
    ASSERT_EQ(symlink(memory.Path().c_str(), memory.Sub("link").c_str()), 0);
    const std::string link = memory.Sub("link");
    const std::string missing = memory.Sub("missing");
    const std::pair<std::optional<std::string>, std::string> rows[] = {
        {std::nullopt, "$XDG_RUNTIME_DIR is not set; " + link + " is not a folder on a memory file system"},
        {memory.Sub("link"), "$XDG_RUNTIME_DIR (" + link +
                                 ") is not a folder of this user's own, closed to others and in memory; " +
                                 missing + " is not a folder on a memory file system"},
    };
    for (const auto& [runtime, reasons] : rows) {
        const test::TEnvironmentVariable variable("XDG_RUNTIME_DIR", runtime);
        try {
            const TPrintSpoolFolder spool(runtime ? missing : link);
            ADD_FAILURE() << "made " << spool.Path().toStdString();
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(),
                      "The wallet was not printed: there is no private folder in memory for the "
                      "print job, and the page must not be written to disk (" +
                          reasons +
                          "). Choose \"Print to File (PDF)\" in Printer setup and save the file "
                          "on removable media instead.");
        }
    }
    EXPECT_EQ(QDir(QString::fromStdString(memory.Path())).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{"link"});
}

// The shared memory folder serves only where no other user can move or
// replace the folders of others in it: a folder of root or this user, sticky
// or writable by its owner alone. A world-writable folder without the sticky
// bit, where another user could swap the job's folder, is refused.
TEST(PrintSpoolFolderTest, UsesSharedMemoryOnlyWhereOthersCannotReplaceTheJobsFolder) {
    const struct {
        mode_t mode;
        uid_t owner;
        bool used;
    } rows[] = {
        {0777, 0, false},      {0770, 0, false}, {0755, 65534, false}, {01777, 0, true},
        {01777, 65534, false}, {0755, 0, true},  {0700, 0, true},
    };
    if (geteuid() != 0)
        GTEST_SKIP() << "folders of root and of another user need root to make (chown)";
    const test::TEnvironmentVariable variable("XDG_RUNTIME_DIR", std::nullopt);
    for (const auto& row : rows) {
        const TMemoryFolder shared;
        ASSERT_FALSE(shared.Path().empty());
        ASSERT_EQ(chmod(shared.Path().c_str(), row.mode), 0);
        ASSERT_EQ(chown(shared.Path().c_str(), row.owner, 0), 0);
        const std::string what = "mode " + std::to_string(row.mode) + " (octal " +
                                 QString::number(row.mode, 8).toStdString() + "), owner " +
                                 std::to_string(row.owner);
        try {
            const TPrintSpoolFolder spool(shared.Path());
            EXPECT_TRUE(row.used) << what << ": used";
            EXPECT_EQ(QFileInfo(spool.Path()).absolutePath().toStdString(), shared.Path()) << what;
        } catch (const Exception& error) {
            EXPECT_FALSE(row.used) << what << ": " << error.Message();
            EXPECT_NE(error.Message().find(
                          shared.Path() +
                          " lets another user replace the job's folder (it is open to others and not "
                          "sticky, or another user's)"),
                      std::string::npos)
                << what << ": " << error.Message();
        }
    }
}

// Once checked, the job's folder is used through its descriptor: a folder put
// in its place afterwards (here right after the checks, as another user with
// write access to the parent could) gets nothing, and the page read back for
// the printer is the one written, not one created or read by path in
// whatever folder then stands there.
TEST(PrintSpoolFolderTest, AFolderSwappedInAfterTheChecksCannotRedirectThePage) {
    const TMemoryFolder runtime;
    ASSERT_FALSE(runtime.Path().empty());
    const test::TEnvironmentVariable variable("XDG_RUNTIME_DIR", runtime.Path());
    const QByteArray page = "%PDF-1.4\n% the person's page\n%%EOF\n";
    const QByteArray planted = "%PDF-1.4\n% another user's page\n%%EOF\n";
    std::string moved;
    {
        const TPrintSpoolFolder spool(runtime.Path());
        const std::string path = spool.Path().toStdString();
        moved = path + "-moved";
        // The hook point: the checks are done, nothing is written yet.
        ASSERT_EQ(rename(path.c_str(), moved.c_str()), 0);
        ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
        QFile plant(spool.Path() + "/wallet.pdf");
        ASSERT_TRUE(plant.open(QIODevice::WriteOnly) && plant.write(planted) == planted.size());
        plant.close();

        TPdfFile file(spool.Fd(), "wallet.pdf");
        ASSERT_EQ(file.write(page), page.size());
        ASSERT_EQ(file.Commit(), page.size());
        const int fd = openat(spool.Fd(), "wallet.pdf", O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        QFile readBack;
        ASSERT_TRUE(readBack.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
        EXPECT_EQ(readBack.readAll(), page);
        EXPECT_EQ(Contents(spool.Path() + "/wallet.pdf"), planted);
    }
    EXPECT_TRUE(QDir(QString::fromStdString(moved)).isEmpty()) << "the job's folder was not emptied";
    EXPECT_EQ(Contents(QString::fromStdString(moved).chopped(6) + "/wallet.pdf"), planted)
        << "the other user's folder was touched";
}

} // namespace
} // namespace qn
