#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <linux/fs.h>
#include <memory>
#include <optional>
#include <ostream>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "app/MainForm.h"
#include "platform/Exceptions.h"
#include "print/PrintJob.h"
#include "tests/app/WindowControls.h"
#include "tests/support/fuse/Mounts.h"
#include "tests/wallet/ExampleWallets.h"

namespace qn {
namespace {

QByteArray Contents(const QString& file) {
    QFile opened(file);
    return opened.open(QIODevice::ReadOnly) ? opened.readAll() : QByteArray("(none)");
}

// Draws a page with the words on a job for the PDF file and finishes it.
TPrintResult PrintPage(const QString& file, const QString& words) {
    QPrinter chosen(QPrinter::HighResolution);
    chosen.setOutputFormat(QPrinter::PdfFormat);
    chosen.setOutputFileName(file);
    TPrintJob job(chosen, "Paper wallet");
    QPainter painter(&job.Device());
    painter.drawText(200, 200, words);
    EXPECT_TRUE(painter.end());
    return job.Finish();
}

// On media that fail the folder's sync or keep no permissions the new page
// stays, complete, in place of the earlier one, and the result says what the
// person must know: a failed folder sync leaves the new file in place (the
// earlier one is gone by then), a medium that shows the file as readable by
// all is named in a warning, and one that refuses chmod still takes the page.
TEST(PrintToFileTest, OnMediaThatFailASyncOrKeepNoPermissionsTheNewPageStaysAndTheResultWarns) {
    const std::string notPrivate = "The medium does not keep the file private (its mode is 0644, not 0600): "
                                   "anyone who can read that medium can read the keys.";
    const std::pair<const char*, std::string> rows[] = {
        {"--fail-folder-sync",
         "The file was written, but its folder could not be synced (Input/output error): "
         "check the file, and eject the medium safely before you remove it."},
        {"--no-folder-sync", ""}, // a sync the file system does not offer is no fault
        {"--ignore-chmod", notPrivate},
        {"--refuse-chmod", notPrivate},
    };
    for (const auto& [option, warning] : rows) {
        const test::TFaultyMount medium({option});
        ASSERT_FALSE(medium.Path().empty()) << medium.Error();
        const QString file = QString::fromStdString(medium.Path()) + "/wallet.pdf";
        QFile earlier(file);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly) && earlier.write("%PDF-1.4\n%%EOF\n") > 0) << option;
        earlier.close();
        try {
            const TPrintResult result = PrintPage(file, "new page");
            EXPECT_EQ(result.warning.toStdString(), warning) << option;
            EXPECT_EQ(result.bytes, QFileInfo(file).size()) << option;
        } catch (const Exception& error) {
            ADD_FAILURE() << option << ": " << error.Message();
        }
        const QByteArray written = Contents(file);
        EXPECT_TRUE(written.startsWith("%PDF-") && written.trimmed().endsWith("%%EOF") &&
                    written.size() > QByteArray("%PDF-1.4\n%%EOF\n").size())
            << option << ": " << written.left(40).toStdString();
        EXPECT_EQ(QDir(QFileInfo(file).absolutePath())
                      .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                  QStringList{"wallet.pdf"})
            << option;
    }
}

// The window over the example wallets, printing to a PDF file; errors are
// collected instead of shown.
class PrintToFileWindowTest : public testing::Test {
  protected:
    std::unique_ptr<TMainForm> MakeForm(const QString& file) {
        auto form =
            std::make_unique<TMainForm>([](int coin) { return test::ExampleWallets[coin]; },
                                        [this](const QString& message) { errors.push_back(message); });
        form->Printer().setOutputFormat(QPrinter::PdfFormat);
        form->Printer().setOutputFileName(file);
        return form;
    }
    // Clicks "Print paper wallet"; a question that opens is answered with
    // answer, after meanwhile has run while it is shown, and its text kept
    // in asked.
    void Print(
        TMainForm& form, QMessageBox::StandardButton answer, const std::function<void()>& meanwhile = [] {}) {
        asked.clear();
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [this, poll, answer, meanwhile] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr)
                return;
            poll->stop();
            poll->deleteLater();
            asked = box->text();
            meanwhile();
            QTest::mouseClick(box->button(answer), Qt::LeftButton);
        });
        poll->start(10);
        QTest::mouseClick(test::Control<QPushButton>(form, "PrintBtn"), Qt::LeftButton);
        if (asked.isEmpty()) {
            poll->stop();
            poll->deleteLater();
        }
    }
    static QString Status(TMainForm& form) { return test::StatusText(form); }

    std::vector<QString> errors;
    QString asked;
    QTemporaryDir folder;
};

// A dangling link, a FIFO, a link of another user and a link into /proc at
// the chosen name are refused at once with the cause and what to do, nothing
// is asked, the name is left as it was, and the window goes on (the click
// returns: nothing waits on the FIFO).
TEST_F(PrintToFileWindowTest, ADanglingLinkOrAFifoIsRefusedAndLeftAsItWas) {
    const QString dangling = folder.filePath("dangling.pdf");
    const QString fifo = folder.filePath("fifo.pdf");
    const QString foreign = folder.filePath("foreign.pdf");
    const QString proc = folder.filePath("proc.pdf");
    ASSERT_EQ(
        symlink(folder.filePath("gone.pdf").toLocal8Bit().constData(), dangling.toLocal8Bit().constData()),
        0);
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    ASSERT_EQ(symlink(fifo.toLocal8Bit().constData(), foreign.toLocal8Bit().constData()), 0);
    ASSERT_EQ(lchown(foreign.toLocal8Bit().constData(), 65534, 65534), 0);
    ASSERT_EQ(symlink("/proc/version", proc.toLocal8Bit().constData()), 0);
    const std::pair<QString, QString> rows[] = {
        {dangling,
         "Nothing was printed: \"" + dangling + "\" cannot take the page (the link \"" + dangling +
             "\" points to nothing). Choose the file itself, or another name, in Printer setup, then "
             "print again."},
        {fifo,
         "Nothing was printed: \"" + fifo + "\" cannot take the page (\"" + fifo +
             "\" is a FIFO, not a file). Choose a file name in Printer setup, then print again; nothing was "
             "written there."},
        {foreign,
         "Nothing was printed: \"" + foreign + "\" cannot take the page (the link \"" + foreign +
             "\" belongs to another user (user id 65534), who may point it anywhere). Choose the file "
             "itself, or a name in a folder of your own, in Printer setup, then print again."},
        {proc,
         "Nothing was printed: \"" + proc +
             "\" cannot take the page (\"/proc/version\" is on proc, a file system through which the kernel "
             "shows itself: it holds no files of yours). Choose a file on a disk or a removable medium in "
             "Printer setup, then print again."},
    };
    for (const auto& [file, message] : rows) {
        errors.clear();
        auto form = MakeForm(file);
        Print(*form, QMessageBox::Yes);
        EXPECT_EQ(asked, "") << file.toStdString();
        EXPECT_EQ(errors, std::vector<QString>{message})
            << (errors.empty() ? "" : errors.front().toStdString());
        struct stat status{};
        ASSERT_EQ(lstat(file.toLocal8Bit().constData(), &status), 0) << file.toStdString();
        EXPECT_TRUE(file == fifo ? S_ISFIFO(status.st_mode) : S_ISLNK(status.st_mode)) << file.toStdString();
    }
    EXPECT_EQ(
        QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System),
        (QStringList{"dangling.pdf", "fifo.pdf", "foreign.pdf", "proc.pdf"}));
}

// Printing through a link to an existing file asks about the file the link
// leads to, naming both, and says what the link is: a link at the name is a
// link to the file, a name in a linked folder leads there through that
// folder. No keeps that file, Yes writes the page into it on its own medium
// and leaves the link a link; the status bar names the file.
TEST_F(PrintToFileWindowTest, TheQuestionNamesTheFileALinkPointsToAndThePageGoesThere) {
    const test::TTmpfsMount stick;
    ASSERT_FALSE(stick.Path().empty()) << stick.Error();
    const QString file = QString::fromStdString(stick.Path()) + "/wallet.pdf";
    const QString nameLink = folder.filePath("wallet.pdf");
    const QString folderLink = folder.filePath("stick");
    ASSERT_EQ(symlink(file.toLocal8Bit().constData(), nameLink.toLocal8Bit().constData()), 0);
    ASSERT_EQ(symlink(stick.Path().c_str(), folderLink.toLocal8Bit().constData()), 0);
    const struct {
        QString link;
        QString target; // of the link
        QString chosen;
        QString question;
    } rows[] = {
        {nameLink, file, nameLink,
         "\"" + nameLink + "\" is a link to the file \"" + file +
             "\", which already exists.\nDo you want to replace that file with this wallet's page?"},
        {folderLink, QString::fromStdString(stick.Path()), folderLink + "/wallet.pdf",
         "The file \"" + file + "\" already exists (\"" + folderLink +
             "/wallet.pdf\" leads there through a linked folder).\nDo you want to replace it with this "
             "wallet's page?"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.chosen.toStdString());
        errors.clear();
        QFile earlier(file);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly) && earlier.write("%PDF-1.4\n%%EOF\n") > 0);
        earlier.close();
        auto form = MakeForm(row.chosen);

        Print(*form, QMessageBox::No);
        EXPECT_EQ(asked, row.question);
        EXPECT_EQ(Contents(file), "%PDF-1.4\n%%EOF\n");
        EXPECT_EQ(Status(*form), "Nothing was printed: " + file + " was kept.");

        Print(*form, QMessageBox::Yes);
        EXPECT_EQ(asked, row.question);
        EXPECT_TRUE(errors.empty()) << errors.front().toStdString();
        EXPECT_TRUE(Contents(file).startsWith("%PDF-") && Contents(file).size() > 1000)
            << Contents(file).size();
        EXPECT_EQ(QFileInfo(row.link).symLinkTarget(), row.target) << "the link stays a link";
        EXPECT_EQ(Status(*form), QString("The wallet page was written to %1 (%2 bytes); its address is %3.")
                                     .arg(file)
                                     .arg(QFileInfo(file).size())
                                     .arg(QString::fromStdString(form->Wallet()->address)));
    }
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
              (QStringList{"stick", "wallet.pdf"}));
}

// What the question named is what the page replaces, or nothing is: when,
// while the question is shown, the link at the name is pointed to another
// file, the file asked about is swapped for a link to another, or replaced by
// another file, Yes writes nothing, says why, and leaves every file as it
// was.
TEST_F(PrintToFileWindowTest, ThePageReplacesWhatTheQuestionNamedOrNothing) {
    const QByteArray earlier = "%PDF-1.4\n% the file asked about\n%%EOF\n";
    const QByteArray important = "%PDF-1.4\n% an important file\n%%EOF\n";
    const QString file = folder.filePath("wallet.pdf");
    const QString link = folder.filePath("link.pdf");
    const QString other = folder.filePath("important.pdf");
    const auto put = [](const QString& name, const QByteArray& contents) {
        QFile written(name);
        ASSERT_TRUE(written.open(QIODevice::WriteOnly) && written.write(contents) == contents.size());
    };
    const auto pointTo = [](const QString& target, const QString& name) {
        QFile::remove(name);
        ASSERT_EQ(symlink(target.toLocal8Bit().constData(), name.toLocal8Bit().constData()), 0);
    };
    const QString changed =
        " Every file was left as it was: print again to be asked about what is at that name now.";
    const struct {
        QString chosen;
        std::function<void()> meanwhile;
        QString cause;
        QByteArray left; // what the name asked about holds afterwards
    } rows[] = {
        {link, [&] { pointTo(other, link); },
         "\"" + link + "\" no longer leads to \"" + file +
             "\": a link on the way was changed after the name was chosen",
         earlier},
        {file, [&] { pointTo(other, file); },
         "\"" + file +
             "\" leads elsewhere now: a link was put in place of the file or of a folder on its way "
             "after the name was chosen",
         important},
        {file,
         [&] {
             put(folder.filePath("stranger.pdf"), "%PDF-1.4\n% a stranger's file\n%%EOF\n");
             QFile::remove(file);
             QFile::rename(folder.filePath("stranger.pdf"), file);
         },
         "the file \"" + file + "\" was replaced by another after it was chosen",
         "%PDF-1.4\n% a stranger's file\n%%EOF\n"},
    };
    for (const auto& row : rows) {
        errors.clear();
        for (const QString& name : {file, link, other})
            QFile::remove(name);
        put(file, earlier);
        put(other, important);
        pointTo(file, link);
        auto form = MakeForm(row.chosen);
        Print(*form, QMessageBox::Yes, row.meanwhile);
        EXPECT_TRUE(asked.contains("\"" + file + "\"")) << asked.toStdString();
        const QString message = "The wallet was not written to \"" + file + "\" (" + row.cause +
                                "), and no partial file was left." + changed;
        EXPECT_EQ(errors, std::vector<QString>{message}) << row.cause.toStdString();
        EXPECT_EQ(Status(*form), message);
        EXPECT_EQ(Contents(file), row.left) << row.cause.toStdString();
        EXPECT_EQ(Contents(other), important) << row.cause.toStdString();
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                  (QStringList{"important.pdf", "link.pdf", "wallet.pdf"}))
            << row.cause.toStdString();
    }
}

// A file removed and made anew at its name while the question is shown, as a
// sync client does (the same size, its modification time copied), on a file
// system that gives a file made at a removed one's name its inode number (as
// ext4 gives the next file made) and tells no birth time: the device, inode
// number, size and modification time are those of the file asked about, and
// only the change time tells another file. Yes writes nothing, says why, and
// keeps the file made anew.
TEST_F(PrintToFileWindowTest, AFileMadeAnewUnderTheRemovedOnesInodeNumberIsKept) {
    const test::TFaultyMount medium({"--reuse-inode-numbers"});
    ASSERT_FALSE(medium.Path().empty()) << medium.Error();
    const QString file = QString::fromStdString(medium.Path()) + "/wallet.pdf";
    const QByteArray madeAnew = "%PDF-1.4\n% made anew, of the same size\n%%EOF\n";
    const auto put = [&file](const QByteArray& contents) {
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::WriteOnly) && written.write(contents) == contents.size());
    };
    const auto status = [&file] {
        struct statx found{};
        EXPECT_EQ(statx(AT_FDCWD, file.toLocal8Bit().constData(), AT_SYMLINK_NOFOLLOW,
                        STATX_BASIC_STATS | STATX_BTIME, &found),
                  0);
        return found;
    };
    put("%PDF-1.4\n% the file the question named\n%%EOF\n");
    ASSERT_EQ(madeAnew.size(), Contents(file).size());
    const struct statx before = status();
    ASSERT_FALSE(before.stx_mask & STATX_BTIME) << "the file system tells a birth time";
    struct statx after{};
    auto form = MakeForm(file);
    Print(*form, QMessageBox::Yes, [&] {
        ASSERT_TRUE(QFile::remove(file));
        put(madeAnew);
        const timespec times[2] = {{0, UTIME_OMIT},
                                   {before.stx_mtime.tv_sec, long(before.stx_mtime.tv_nsec)}};
        ASSERT_EQ(utimensat(AT_FDCWD, file.toLocal8Bit().constData(), times, 0), 0);
        after = status();
    });
    EXPECT_TRUE(asked.contains("\"" + file + "\"")) << asked.toStdString();
    // All the check of the very file can go by: only the change time differs.
    ASSERT_EQ(std::tuple(after.stx_dev_major, after.stx_dev_minor, after.stx_ino, after.stx_size),
              std::tuple(before.stx_dev_major, before.stx_dev_minor, before.stx_ino, before.stx_size));
    ASSERT_EQ(std::pair(after.stx_mtime.tv_sec, after.stx_mtime.tv_nsec),
              std::pair(before.stx_mtime.tv_sec, before.stx_mtime.tv_nsec));
    ASSERT_FALSE(after.stx_mask & STATX_BTIME);
    ASSERT_NE(std::pair(after.stx_ctime.tv_sec, after.stx_ctime.tv_nsec),
              std::pair(before.stx_ctime.tv_sec, before.stx_ctime.tv_nsec));
    const QString message =
        "The wallet was not written to \"" + file + "\" (the file \"" + file +
        "\" was replaced by another, or changed, after it was chosen), and no partial file "
        "was left. Every file was left as it was: print again to be asked about what is at "
        "that name now.";
    EXPECT_EQ(errors, std::vector<QString>{message});
    EXPECT_EQ(Status(*form), message);
    EXPECT_EQ(Contents(file), madeAnew);
    EXPECT_EQ(QDir(QString::fromStdString(medium.Path()))
                  .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
              QStringList{"wallet.pdf"});
}

// A file made for the page that cannot be removed (in a folder that keeps
// every name it is given, as one made append-only: the test's FUSE file
// system refusing removals, and a memory file system with chattr +a) is
// emptied of the page, named and said; where no file was there, the page
// without a name is linked under the name, which such a folder allows.
TEST(PrintToFileTest, AFileMadeForThePageThatCannotBeRemovedIsNamed) {
    const test::TTmpfsMount memory;
    ASSERT_FALSE(memory.Path().empty()) << memory.Error();
    for (bool fuse : {true, false})
        for (bool earlier : {true, false}) {
            const std::optional<test::TFaultyMount> medium =
                fuse ? std::make_optional<test::TFaultyMount>(std::vector<std::string>{"--refuse-removal"})
                     : std::nullopt;
            const std::string folder =
                fuse ? medium->Path() : memory.Path() + (earlier ? "/earlier" : "/none");
            ASSERT_FALSE(folder.empty()) << medium->Error();
            const QString file = QString::fromStdString(folder) + "/wallet.pdf";
            const std::string what = folder + (earlier ? " with an earlier file" : "");
            if (!fuse) {
                ASSERT_EQ(mkdir(folder.c_str(), 0700), 0) << what;
            }
            if (earlier) {
                QFile written(file);
                ASSERT_TRUE(written.open(QIODevice::WriteOnly) && written.write("%PDF-1.4\n%%EOF\n") > 0);
            }
            if (!fuse) {
                const int opened = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                int flags = 0;
                ASSERT_EQ(ioctl(opened, FS_IOC_GETFLAGS, &flags), 0) << what;
                flags |= FS_APPEND_FL;
                ASSERT_EQ(ioctl(opened, FS_IOC_SETFLAGS, &flags), 0) << what << ": " << std::strerror(errno);
                close(opened);
            }
            QString message;
            try {
                PrintPage(file, "new page");
            } catch (const Exception& error) {
                message = QString::fromStdString(error.Message());
            }
            QStringList left = QDir(QString::fromStdString(folder))
                                   .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
            left.removeAll("wallet.pdf");
            if (!fuse && !earlier) {
                EXPECT_EQ(message, "") << what;
                EXPECT_TRUE(left.isEmpty()) << what << ": " << left.join(' ').toStdString();
                EXPECT_TRUE(Contents(file).startsWith("%PDF-") && Contents(file).size() > 1000) << what;
                continue;
            }
            ASSERT_EQ(left.size(), 1) << what << ": " << left.join(' ').toStdString();
            const QString hidden = QString::fromStdString(folder) + "/" + left.front();
            EXPECT_TRUE(QRegularExpression("^\\.quillnest-[a-z0-9]{8}$").match(left.front()).hasMatch())
                << what;
            EXPECT_EQ(message,
                      "The wallet was not written to \"" + file +
                          "\" (Operation not permitted). The file \"" + hidden +
                          "\", made for the page, could not be removed (Operation not permitted): it was "
                          "emptied of the page; delete it. You may not write there: choose a folder of "
                          "your own in Printer setup, then print again.")
                << what;
            EXPECT_EQ(Contents(hidden), "") << what;
            EXPECT_EQ(Contents(file), earlier ? "%PDF-1.4\n%%EOF\n" : "(none)") << what;
        }
}

// What the result warns of is said in a message as well as in the status
// bar, which is too narrow to be read whole: here a page written to a medium
// that shows every file as readable by all.
TEST_F(PrintToFileWindowTest, AWarningOfTheResultIsShownInAMessage) {
    const test::TFaultyMount medium({"--ignore-chmod"});
    ASSERT_FALSE(medium.Path().empty()) << medium.Error();
    const QString file = QString::fromStdString(medium.Path()) + "/wallet.pdf";
    auto form = MakeForm(file);
    Print(*form, QMessageBox::Yes);
    const QString warning = "The medium does not keep the file private (its mode is 0644, not 0600): anyone "
                            "who can read that medium can read the keys.";
    EXPECT_EQ(errors, std::vector<QString>{"The wallet page was written to " + file + ". " + warning});
    EXPECT_EQ(Status(*form), QString("The wallet page was written to %1 (%2 bytes); its address is %3. %4")
                                 .arg(file)
                                 .arg(QFileInfo(file).size())
                                 .arg(QString::fromStdString(form->Wallet()->address))
                                 .arg(warning));
}

// Printer setup only chooses the file: on OK it asks nothing about an
// existing file and opens nothing (a FIFO opened for writing would block the
// window), where Qt's own dialog would ask to overwrite and open the chosen
// name for appending; the question comes when the page is printed. The FIFO's
// reader, open beforehand, sees a hang-up only if a writer came and went.
TEST_F(PrintToFileWindowTest, PrinterSetupNeitherAsksNorOpensTheChosenFile) {
    const QString existing = folder.filePath("existing.pdf");
    const QString fifo = folder.filePath("fifo.pdf");
    QFile earlier(existing);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly) && earlier.write("%PDF-1.4\n%%EOF\n") > 0);
    earlier.close();
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const int reader = open(fifo.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    for (const QString& file : {existing, fifo}) {
        auto form = MakeForm(folder.filePath("before.pdf"));
        QStringList boxes;
        bool chosen = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                boxes << box->text();
                QTimer::singleShot(0, box, [box] { box->button(QMessageBox::Yes)->click(); });
            } else if (auto* dialog = qobject_cast<QPrintDialog*>(modal); dialog != nullptr && !chosen) {
                chosen = true;
                auto* printers = dialog->findChild<QComboBox*>("printers");
                printers->setCurrentIndex(printers->findText("Print to File (PDF)"));
                dialog->findChild<QLineEdit*>("filename")->setText(file);
                QTimer::singleShot(0, dialog, [dialog] {
                    QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                                      Qt::LeftButton);
                });
            }
        });
        poll.start(10);
        QTest::mouseClick(test::Control<QPushButton>(*form, "PrinterSetupBtn"), Qt::LeftButton);
        EXPECT_TRUE(boxes.isEmpty()) << file.toStdString() << " asked: " << boxes.join(" | ").toStdString();
        EXPECT_EQ(form->Printer().outputFileName(), file);
    }
    pollfd hangUp{reader, POLLIN, 0};
    EXPECT_EQ(::poll(&hangUp, 1, 0), 0) << "the FIFO was opened for writing";
    close(reader);
    EXPECT_EQ(Contents(existing), "%PDF-1.4\n%%EOF\n");
    EXPECT_TRUE(errors.empty()) << errors.front().toStdString();
}

} // namespace
} // namespace qn
