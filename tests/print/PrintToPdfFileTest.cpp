#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <memory>
#include <optional>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include "platform/Exceptions.h"
#include "print/PrintJob.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/fuse/Mounts.h"

namespace qn {
namespace {

// A PDF file as Printer setup chooses it; without a name, the printer Qt
// gives where no printer is installed (setting an empty name would pick the
// machine's default printer instead, where there is one).
void ChoosePdfFile(QPrinter& chosen, const QString& file) {
    chosen.setOutputFormat(QPrinter::PdfFormat);
    if (!file.isEmpty())
        chosen.setOutputFileName(file);
}

// A job for a PDF file draws on the very page the preview shows: the chosen
// printer's printable page at its resolution.
TEST(PrintToPdfFileTest, APdfJobHasTheChosenPrintablePage) {
    QTemporaryDir folder;
    for (auto paper : {QPageSize::A4, QPageSize::Letter})
        for (auto orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
            QPrinter chosen(QPrinter::HighResolution);
            ChoosePdfFile(chosen, folder.filePath("wallet.pdf"));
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

// A job for the file with a page of the words drawn, not yet finished.
std::unique_ptr<TPrintJob> DrawnJob(const QString& file, const QString& words) {
    QPrinter chosen(QPrinter::HighResolution);
    ChoosePdfFile(chosen, file);
    auto job = std::make_unique<TPrintJob>(chosen, "Paper wallet");
    QPainter painter(&job->Device());
    painter.drawText(200, 200, words);
    EXPECT_TRUE(painter.end());
    return job;
}

// Draws a page with the words on a job for the file and finishes it.
TPrintResult PrintPage(const QString& file, const QString& words) {
    return DrawnJob(file, words)->Finish();
}

QByteArray Contents(const QString& file) {
    QFile opened(file);
    return opened.open(QIODevice::ReadOnly) ? opened.readAll() : QByteArray();
}

// No file may grow past limit bytes while the object lives, as on a full
// medium; a write beyond fails with EFBIG instead of ending the process.
class TFileSizeLimit {
  public:
    explicit TFileSizeLimit(rlim_t limit) : FOldHandler(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &FOld);
        rlimit limited = FOld;
        limited.rlim_cur = limit;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    }
    ~TFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldHandler);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

  private:
    rlimit FOld{};
    void (*FOldHandler)(int);
};

// The file is the user's alone whatever the umask, the result tells its path
// and true size, and nothing else is left in its folder.
TEST(PrintToPdfFileTest, APdfFileIsWrittenWholeAndPrivately) {
    for (mode_t mask : {mode_t(022), mode_t(0)}) {
        QTemporaryDir folder;
        const QString file = folder.filePath("wallet.pdf");
        const mode_t before = umask(mask);
        const TPrintResult result = PrintPage(file, "test page");
        umask(before);
        struct stat status{};
        ASSERT_EQ(stat(file.toLocal8Bit().constData(), &status), 0) << "umask " << mask;
        EXPECT_EQ(status.st_mode & 07777, 0600u) << "umask " << mask;
        EXPECT_TRUE(result.toFile);
        EXPECT_EQ(result.destination, file);
        EXPECT_EQ(result.bytes, status.st_size);
        EXPECT_EQ(result.jobId, 0);
        EXPECT_TRUE(Contents(file).trimmed().endsWith("%%EOF"));
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                  QStringList{"wallet.pdf"});
    }
}

// A medium that fills up part-way: the job is reported as not written with
// the system's reason, its partial file is gone, and a file of the same name
// from an earlier print is left exactly as it was.
TEST(PrintToPdfFileTest, AFullMediumLeavesNoPartialFileAndKeepsTheEarlierOne) {
    constexpr rlim_t Limit = 4096;
    for (bool earlier : {false, true}) {
        QTemporaryDir folder;
        const QString file = folder.filePath("wallet.pdf");
        if (earlier)
            PrintPage(file, "earlier page");
        const QByteArray before = Contents(file);
        ASSERT_GT(PrintPage(folder.filePath("unlimited.pdf"), "later page").bytes, qint64(Limit))
            << "the page must not fit under the limit";
        QFile::remove(folder.filePath("unlimited.pdf"));
        try {
            const TFileSizeLimit limit(Limit);
            PrintPage(file, "later page");
            ADD_FAILURE() << "a page larger than the medium was reported as written";
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(),
                      "The wallet was not written to \"" + file.toStdString() +
                          "\" (File too large), and no partial file was left. Free space on the medium or "
                          "choose another file in Printer setup, then print again.");
        }
        EXPECT_EQ(Contents(file), before) << "earlier file: " << earlier;
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                  earlier ? QStringList{"wallet.pdf"} : QStringList{});
    }
}

// A job that cannot start says why, and writes nothing; where the name is a
// link, the message names the file it leads to, on the medium that failed,
// not the link.
TEST(PrintToPdfFileTest, AJobThatCannotStartSaysWhy) {
    QTemporaryDir folder;
    QTemporaryDir links;
    const test::TTmpfsMount readOnly;
    ASSERT_FALSE(readOnly.Path().empty()) << readOnly.Error();
    const QString onReadOnly = QString::fromStdString(readOnly.Path()) + "/wallet.pdf";
    QFile earlier(onReadOnly);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly) && earlier.write("%PDF-1.4\n%%EOF\n") > 0);
    earlier.close();
    ASSERT_EQ(mount(nullptr, readOnly.Path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    const QString missing = folder.filePath("missing/wallet.pdf");
    const QString toMissing = links.filePath("to-missing.pdf");
    const QString toReadOnly = links.filePath("to-read-only.pdf");
    ASSERT_EQ(symlink(missing.toLocal8Bit().constData(), toMissing.toLocal8Bit().constData()), 0);
    ASSERT_EQ(symlink(onReadOnly.toLocal8Bit().constData(), toReadOnly.toLocal8Bit().constData()), 0);
    const std::string noFolder = "(No such file or directory). Its folder does not exist (was a medium "
                                 "removed?): choose an existing folder in Printer setup, then print again.";
    const std::pair<QString, std::string> rows[] = {
        {"", "The print job could not be started: no printer is available. Choose \"Print to File (PDF)\" in "
             "Printer setup to write the wallet to a PDF file."},
        {missing, "The print job could not be started: the file \"" + missing.toStdString() +
                      "\" cannot be written " + noFolder},
        {toMissing, "The print job could not be started: the file \"" + missing.toStdString() +
                        "\" cannot be written " + noFolder},
        {toReadOnly, "The print job could not be started: the file \"" + onReadOnly.toStdString() +
                         "\" cannot be written (Read-only file system). The medium is read-only: make it "
                         "writable or choose a file on another medium in Printer setup, then print again."},
    };
    for (const auto& [file, message] : rows) {
        QPrinter chosen(QPrinter::HighResolution);
        ChoosePdfFile(chosen, file);
        try {
            TPrintJob job(chosen, "Paper wallet");
            ADD_FAILURE() << "started: " << file.toStdString();
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(), message);
        }
    }
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
    EXPECT_EQ(QDir(QString::fromStdString(readOnly.Path()))
                  .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
              QStringList{"wallet.pdf"});
}

// In a folder that others may write, on a file system without files that
// have no name (the test's FUSE file system, which checks permissions as a
// shared one does), another user (nobody, with mv) moves the page's hidden
// file away before it is put in place, whether the page is then finished or
// abandoned. The program cannot remove the file where it went: it empties it
// of the page and says so, never that no partial file was left; the earlier
// file stays.
TEST(PrintToPdfFileTest, AHiddenFileMovedAwayByAnotherUserIsEmptiedAndSaid) {
    const QByteArray earlier = "%PDF-1.4\n% the earlier page\n%%EOF\n";
    for (bool finish : {true, false}) {
        const test::TFaultyMount medium({"--check-permissions"});
        ASSERT_FALSE(medium.Path().empty()) << medium.Error();
        const std::string shared = medium.Path() + "/shared";
        ASSERT_EQ(chmod(medium.Path().c_str(), 0755), 0);
        ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
        ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
        const QString file = QString::fromStdString(shared) + "/wallet.pdf";
        {
            QFile written(file);
            ASSERT_TRUE(written.open(QIODevice::WriteOnly) && written.write(earlier) == earlier.size());
        }
        const std::unique_ptr<TPrintJob> job = DrawnJob(file, "the page");
        QStringList made = QDir(QString::fromStdString(shared)).entryList(QDir::Files | QDir::Hidden);
        made.removeAll("wallet.pdf");
        ASSERT_EQ(made.size(), 1) << made.join(' ').toStdString();
        const std::string hidden = shared + "/" + made.front().toStdString();
        const std::string moved = shared + "/moved.pdf";
        test::TChildProcess mover({"mv", hidden, moved}, {}, /*unprivileged=*/true);
        const std::optional<test::TChildEnd> end = mover.Wait(std::chrono::seconds(30));
        ASSERT_TRUE(end.has_value());
        ASSERT_EQ(end->ToString(), (test::TChildEnd{true, 0}.ToString())) << mover.Errors();
        struct stat status{};
        ASSERT_EQ(stat(moved.c_str(), &status), 0);
        ASSERT_EQ(status.st_uid, 0u) << "the program's own file was moved";
        ASSERT_GT(status.st_size, 1000) << "the page was in it";

        const std::string left = "The file made for the page was moved away from \"" + hidden +
                                 "\" by someone else and could not be removed: it was emptied of the page.";
        if (finish) {
            try {
                job->Finish();
                ADD_FAILURE() << "finished";
            } catch (const Exception& error) {
                EXPECT_EQ(error.Message(), "The wallet was not written to \"" + file.toStdString() +
                                               "\" (the new file was moved or replaced by someone else "
                                               "before it was put in place). " +
                                               left +
                                               " You may not write there: choose a folder of your own in "
                                               "Printer setup, then print again.");
            }
        } else {
            EXPECT_EQ(job->Abort(), " " + left);
        }
        EXPECT_TRUE(QFile::exists(QString::fromStdString(moved))) << "finish " << finish;
        EXPECT_EQ(Contents(QString::fromStdString(moved)), QByteArray()) << "finish " << finish;
        EXPECT_EQ(Contents(file), earlier) << "finish " << finish;
    }
}

// The page's hidden file is moved away in the instant before it is given the
// chosen name (the test's FUSE file system moves it as another user could),
// over an earlier file or where none was: the program says that the new file
// was moved away by someone else and empties it, never that its folder does
// not exist; an earlier file stays.
TEST(PrintToPdfFileTest, AHiddenFileMovedAwayAsItIsPutInPlaceIsSaidSo) {
    const QByteArray earlier = "%PDF-1.4\n% the earlier page\n%%EOF\n";
    for (bool overEarlier : {true, false}) {
        SCOPED_TRACE(overEarlier ? "over an earlier file" : "where no file was");
        const test::TFaultyMount medium({"--move-away-before-rename"});
        ASSERT_FALSE(medium.Path().empty()) << medium.Error();
        const QString file = QString::fromStdString(medium.Path()) + "/wallet.pdf";
        if (overEarlier) {
            QFile written(file);
            ASSERT_TRUE(written.open(QIODevice::WriteOnly) && written.write(earlier) == earlier.size());
        }
        const std::unique_ptr<TPrintJob> job = DrawnJob(file, "the page");
        const QStringList made = QDir(QString::fromStdString(medium.Path()))
                                     .entryList(QStringList{".quillnest-*"}, QDir::Files | QDir::Hidden);
        ASSERT_EQ(made.size(), 1) << made.join(' ').toStdString();
        const std::string hidden = medium.Path() + "/" + made.front().toStdString();
        try {
            job->Finish();
            ADD_FAILURE() << "finished";
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(),
                      "The wallet was not written to \"" + file.toStdString() +
                          "\" (the new file was moved or replaced by someone else before it was put in "
                          "place). The file made for the page was moved away from \"" +
                          hidden +
                          "\" by someone else and could not be removed: it was emptied of the page. You may "
                          "not write there: choose a folder of your own in Printer setup, then print again.");
        }
        EXPECT_EQ(Contents(QString::fromStdString(hidden + ".moved")), QByteArray());
        if (overEarlier)
            EXPECT_EQ(Contents(file), earlier);
        else
            EXPECT_FALSE(QFile::exists(file));
    }
}

} // namespace
} // namespace qn
