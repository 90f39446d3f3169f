#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <linux/audit.h>
#include <linux/capability.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <map>
#include <optional>
#include <string>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/Exceptions.h"
#include "print/PdfFile.h"
#include "tests/print/PdfFileChild.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/fuse/Mounts.h"

namespace qn {
namespace {

const QByteArray Earlier = "%PDF-1.4\n% the earlier page\n%%EOF\n";
const QByteArray Later = "%PDF-1.4\n% the new page\n%%EOF\n";

QByteArray Contents(const std::string& path) {
    QFile file(QFile::decodeName(path.c_str()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

void WriteFile(const std::string& path, const QByteArray& contents) {
    QFile file(QFile::decodeName(path.c_str()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path;
    ASSERT_EQ(file.write(contents), contents.size()) << path;
}

// Writes the page through a TPdfFile for target; returns the file's warnings.
std::string WritePage(const std::string& target, const QByteArray& page = Later) {
    TPdfFile file(QFile::decodeName(target.c_str()));
    EXPECT_EQ(file.write(page), page.size());
    EXPECT_EQ(file.Commit(), page.size());
    return file.Warnings();
}

// The names in the folder, hidden ones too.
QStringList Entries(const std::string& folder) {
    return QDir(QFile::decodeName(folder.c_str()))
        .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System);
}

// Runs work on a thread of its own that lacks the capabilities which let root
// read and write any folder, so that it meets folders as any other user
// does (capabilities belong to a thread: the rest of the test keeps them).
void WithoutFolderOverride(const std::function<void()>& work) {
    std::thread thread([&work] {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
        ASSERT_EQ(syscall(SYS_capget, &header, data), 0);
        data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        ASSERT_EQ(syscall(SYS_capset, &header, data), 0);
        work();
    });
    thread.join();
}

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
        EXPECT_TRUE(Entries(folder.path().toStdString()).isEmpty())
            << "the page has a name before it is complete";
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

// A folder others may write into but not read (a drop box, mode 0733 or
// 1733, of another user) takes the page, as anyone but root meets it: the
// earlier file of that name is replaced by the whole new page and nothing
// else is left. Such a folder cannot be opened for reading to sync it; the
// new file must not be removed for that once the earlier one is gone.
TEST(PdfFileTest, WritesIntoAFolderThatOthersMayWriteButNotRead) {
    for (mode_t mode : {mode_t(0733), mode_t(01733)}) {
        QTemporaryDir parent;
        const std::string folder = parent.filePath("drop-box").toStdString();
        const std::string target = folder + "/wallet.pdf";
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        WriteFile(target, Earlier);
        ASSERT_EQ(chmod(target.c_str(), 0600), 0);
        ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
        ASSERT_EQ(chmod(folder.c_str(), mode), 0);
        std::string warnings = "(not written)";
        WithoutFolderOverride([&] {
            // The probe works: this thread cannot read the folder.
            const int probe = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
            EXPECT_TRUE(probe < 0 && errno == EACCES)
                << "mode " << std::oct << mode << ": the folder was read";
            if (probe >= 0)
                close(probe);
            try {
                warnings = WritePage(target);
            } catch (const Exception& error) {
                ADD_FAILURE() << "mode " << std::oct << mode << ": " << error.Message();
            }
        });
        EXPECT_EQ(warnings, "") << "mode " << std::oct << mode;
        EXPECT_EQ(Contents(target), Later) << "mode " << std::oct << mode;
        EXPECT_EQ(Entries(folder), QStringList{"wallet.pdf"}) << "mode " << std::oct << mode;
    }
}

// A link at the chosen name is written through, once: the file it points to
// on another medium (directly or along a chain of links) holds the new page,
// and the link stays a link, neither replaced by a file on the local disk nor
// leaving the earlier page on the other medium.
TEST(PdfFileTest, WritesThroughALinkToTheFileItPointsTo) {
    const test::TTmpfsMount stick;
    ASSERT_FALSE(stick.Path().empty()) << stick.Error();
    for (bool chain : {false, true}) {
        QTemporaryDir folder;
        const std::string file = stick.Path() + "/wallet.pdf";
        const std::string link = folder.filePath("wallet.pdf").toStdString();
        const std::string middle = folder.filePath("middle.pdf").toStdString();
        WriteFile(file, Earlier);
        ASSERT_EQ(symlink(file.c_str(), chain ? middle.c_str() : link.c_str()), 0);
        if (chain) {
            ASSERT_EQ(symlink(middle.c_str(), link.c_str()), 0);
        }

        const TPdfTarget target = ResolvePdfTarget(QFile::decodeName(link.c_str()));
        EXPECT_EQ(target.file.toStdString(), file) << "chain " << chain;
        EXPECT_TRUE(target.exists && target.viaLink) << "chain " << chain;
        EXPECT_EQ(WritePage(link), "") << "chain " << chain;
        EXPECT_EQ(Contents(file), Later) << "chain " << chain;
        char pointsTo[PATH_MAX] = {};
        EXPECT_GT(readlink(link.c_str(), pointsTo, sizeof pointsTo - 1), 0)
            << "chain " << chain << ": not a link";
        EXPECT_EQ(pointsTo, chain ? middle : file);
        EXPECT_EQ(Entries(stick.Path()), QStringList{"wallet.pdf"}) << "chain " << chain;
        QFile::remove(QFile::decodeName(file.c_str()));
    }
}

// A folder link on the way that the link rules allow leads a new file into
// the folder it points to, on another medium, exactly as it leads an existing
// one there: root's link in a folder of root's (as /home pointing to
// /var/home), and the person's own link in their own folder (as ~/Desktop
// pointing to a folder on another disk), written by this program run as that
// person (the user nobody). The link stays a link and nothing is added beside
// the file.
TEST(PdfFileTest, AnAllowedFolderLinkLeadsANewFileAsAnExistingOne) {
    const test::TTmpfsMount disk;
    const test::TTmpfsMount other;
    ASSERT_FALSE(disk.Path().empty()) << disk.Error();
    ASSERT_FALSE(other.Path().empty()) << other.Error();
    constexpr uid_t Nobody = 65534;
    const test::TProgramCopy program(test::ThisProgram());
    const auto folder = [](const std::string& path, uid_t owner) {
        ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path;
        ASSERT_EQ(chown(path.c_str(), owner, owner), 0) << path;
    };
    folder(other.Path() + "/var-home", 0);
    folder(other.Path() + "/desktop", Nobody);
    folder(disk.Path() + "/person", Nobody);
    ASSERT_EQ(symlink((other.Path() + "/var-home").c_str(), (disk.Path() + "/home").c_str()), 0);
    const std::string desktop = disk.Path() + "/person/Desktop";
    ASSERT_EQ(symlink((other.Path() + "/desktop").c_str(), desktop.c_str()), 0);
    ASSERT_EQ(lchown(desktop.c_str(), Nobody, Nobody), 0);
    for (bool person : {false, true})
        for (bool earlier : {false, true}) {
            const std::string chosen = disk.Path() + (person ? "/person/Desktop" : "/home") + "/wallet.pdf";
            const std::string into = other.Path() + (person ? "/desktop" : "/var-home");
            const std::string file = into + "/wallet.pdf";
            const std::string what = chosen + (earlier ? " over an earlier file" : " as a new file");
            QFile::remove(QString::fromStdString(file));
            if (earlier) {
                WriteFile(file, Earlier);
                ASSERT_EQ(chown(file.c_str(), person ? Nobody : 0, person ? Nobody : 0), 0);
            }
            if (person) {
                test::TChildProcess child({program.Path(), PdfFileChildArgument, chosen, "live"}, {}, true);
                const std::optional<test::TChildEnd> end = child.Wait(std::chrono::seconds(30));
                ASSERT_TRUE(end.has_value()) << what;
                EXPECT_EQ(end->ToString(), (test::TChildEnd{true, 0}.ToString())) << what << "\n"
                                                                                  << child.Errors();
                EXPECT_EQ(child.Output(), "written\ncommitted\n") << what;
            } else {
                try {
                    const TPdfTarget target = ResolvePdfTarget(QString::fromStdString(chosen));
                    EXPECT_EQ(target.file.toStdString(), file) << what;
                    EXPECT_EQ(target.exists, earlier) << what;
                    EXPECT_EQ(WritePage(chosen), "") << what;
                } catch (const Exception& error) {
                    ADD_FAILURE() << what << ": " << error.Message();
                }
            }
            EXPECT_EQ(Contents(file), Later) << what;
            struct stat status{};
            EXPECT_EQ(stat(file.c_str(), &status), 0) << what;
            EXPECT_EQ(status.st_uid, person ? Nobody : 0) << what;
            EXPECT_EQ(Entries(into), QStringList{"wallet.pdf"}) << what;
            EXPECT_TRUE(lstat(desktop.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) << what;
        }
}

// What stands at the name and is no file to replace is refused, with the
// cause and what to do, before anything is written or opened (a FIFO or
// device opened could block the window, or be the system's own): the name
// stays what it was and nothing is added beside it. So is a link (at the
// name or on the way) that someone else could point elsewhere: another
// user's, or one in a folder that others may write, sticky or not; and a
// place on a file system of the kernel, with that cause.
TEST(PdfFileTest, RefusesANameThatIsNoFileAndTouchesNothing) {
    QTemporaryDir folder;
    const auto path = [&folder](const char* name) { return folder.filePath(name).toStdString(); };
    WriteFile(path("earlier.pdf"), Earlier);
    ASSERT_EQ(symlink(path("earlier.pdf").c_str(), path("foreign.pdf").c_str()), 0);
    ASSERT_EQ(lchown(path("foreign.pdf").c_str(), 65534, 65534), 0);
    for (const auto& [shared, mode] : {std::pair{"shared", 01777}, {"group", 0770}}) {
        ASSERT_EQ(mkdir(path(shared).c_str(), 0700), 0);
        ASSERT_EQ(chmod(path(shared).c_str(), mode_t(mode)), 0);
        ASSERT_EQ(symlink(path("earlier.pdf").c_str(), (path(shared) + "/wallet.pdf").c_str()), 0);
    }
    ASSERT_EQ(symlink(folder.path().toLocal8Bit().constData(), path("shared/to-folder").c_str()), 0);
    ASSERT_EQ(symlink("/proc/version", path("proc.pdf").c_str()), 0);
    ASSERT_EQ(symlink(path("missing.pdf").c_str(), path("dangling.pdf").c_str()), 0);
    ASSERT_EQ(symlink(path("loop-b.pdf").c_str(), path("loop-a.pdf").c_str()), 0);
    ASSERT_EQ(symlink(path("loop-a.pdf").c_str(), path("loop-b.pdf").c_str()), 0);
    ASSERT_EQ(mkfifo(path("fifo.pdf").c_str(), 0600), 0);
    ASSERT_EQ(symlink(path("fifo.pdf").c_str(), path("to-fifo.pdf").c_str()), 0);
    ASSERT_EQ(mknod(path("null.pdf").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    ASSERT_EQ(mkdir(path("folder.pdf").c_str(), 0700), 0);
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path("socket.pdf").c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0)
        << address.sun_path;

    const std::string file =
        "Choose a file name in Printer setup, then print again; nothing was written there.";
    const std::string link = "Choose the file itself, or another name, in Printer setup, then print again.";
    const std::string foreign =
        "Choose the file itself, or a name in a folder of your own, in Printer setup, then print again.";
    const auto shared = [&path](const char* link, const char* folder) {
        return "the link \"" + path(link) + "\" is in \"" + path(folder) +
               "\", a folder that others may write, where anyone may point it anywhere";
    };
    const struct {
        const char* name;
        std::string cause;
        std::string advice;
    } rows[] = {
        {"dangling.pdf", "the link \"" + path("dangling.pdf") + "\" points to nothing", link},
        {"loop-a.pdf", "the link \"" + path("loop-a.pdf") + "\" leads round in a circle", link},
        {"fifo.pdf", "\"" + path("fifo.pdf") + "\" is a FIFO, not a file", file},
        {"to-fifo.pdf", "\"" + path("fifo.pdf") + "\" is a FIFO, not a file", file},
        {"null.pdf", "\"" + path("null.pdf") + "\" is a device, not a file", file},
        {"socket.pdf", "\"" + path("socket.pdf") + "\" is a socket, not a file", file},
        {"folder.pdf", "Is a directory",
         "A folder has that name: choose a file name in Printer setup, then print again."},
        {"foreign.pdf",
         "the link \"" + path("foreign.pdf") +
             "\" belongs to another user (user id 65534), who may point it "
             "anywhere",
         foreign},
        {"shared/wallet.pdf", shared("shared/wallet.pdf", "shared"), foreign},
        {"group/wallet.pdf", shared("group/wallet.pdf", "group"), foreign},
        {"shared/to-folder/wallet.pdf", shared("shared/to-folder", "shared"), foreign},
        {"proc.pdf",
         "\"/proc/version\" is on proc, a file system through which the kernel shows itself: it holds no "
         "files "
         "of yours",
         "Choose a file on a disk or a removable medium in Printer setup, then print again."},
    };
    const QStringList before = Entries(folder.path().toStdString());
    for (const auto& row : rows) {
        for (bool resolveOnly : {true, false})
            try {
                if (resolveOnly)
                    ResolvePdfTarget(folder.filePath(row.name));
                else
                    TPdfFile refused(folder.filePath(row.name));
                ADD_FAILURE() << row.name << " was taken" << (resolveOnly ? " as a target" : " for writing");
            } catch (const EPdfFileError& error) {
                EXPECT_EQ(error.Message(), row.cause) << row.name;
                EXPECT_EQ(error.Advice(), row.advice) << row.name;
            }
    }
    close(listener);
    EXPECT_EQ(Entries(folder.path().toStdString()), before);
    EXPECT_EQ(Contents(path("earlier.pdf")), Earlier);
    struct stat status{};
    EXPECT_TRUE(lstat(path("dangling.pdf").c_str(), &status) == 0 && S_ISLNK(status.st_mode));
    EXPECT_TRUE(lstat(path("fifo.pdf").c_str(), &status) == 0 && S_ISFIFO(status.st_mode));
    EXPECT_TRUE(lstat(path("null.pdf").c_str(), &status) == 0 && S_ISCHR(status.st_mode));
}

// The longest names the system allows work: a name of 255 bytes, and a path
// of PATH_MAX - 1 bytes. The new file written beside the chosen name must not
// be longer than it, or such a name fails with "File name too long".
TEST(PdfFileTest, WritesUnderTheLongestNamesTheSystemAllows) {
    QTemporaryDir folder;
    // Folders of 200 bytes, then one that leaves room for a name of 250.
    constexpr size_t NameSize = 250;
    std::string deep = folder.path().toStdString();
    while (PATH_MAX - 1 - deep.size() > 1 + 200 + 1 + NameSize + 1)
        deep.append(1, '/').append(200, 'd');
    const size_t last = PATH_MAX - 1 - deep.size() - 1 - NameSize - 1;
    deep.append(1, '/').append(last, 'e');
    ASSERT_TRUE(QDir().mkpath(QFile::decodeName(deep.c_str()))) << deep.size() << " bytes";
    const std::string targets[] = {
        folder.path().toStdString() + "/" + std::string(NAME_MAX - 4, 'n') + ".pdf",
        deep + "/" + std::string(NameSize - 4, 'p') + ".pdf",
    };
    ASSERT_EQ(targets[1].size(), size_t(PATH_MAX - 1));
    for (const std::string& target : targets) {
        try {
            WritePage(target);
        } catch (const Exception& error) {
            ADD_FAILURE() << target.size() << " bytes: " << error.Message();
        }
        EXPECT_EQ(Contents(target), Later) << target.size() << " bytes";
    }
}

// Each cause the system gives comes with what to do about it. The medium
// that is full, read-only or another's is a real one (a small tmpfs, one
// mounted read-only, a folder of mode 0555 met without the capabilities that
// let root write anywhere).
TEST(PdfFileTest, SaysWhatToDoForEachCause) {
    const test::TTmpfsMount full;
    const test::TTmpfsMount readOnly;
    ASSERT_FALSE(full.Path().empty()) << full.Error();
    ASSERT_FALSE(readOnly.Path().empty()) << readOnly.Error();
    ASSERT_EQ(mount(nullptr, readOnly.Path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
        << std::strerror(errno);
    {
        QFile filler(QFile::decodeName((full.Path() + "/filler").c_str()));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(1 << 16, 'x');
        while (filler.write(block) == block.size()) {
        }
    }
    QTemporaryDir folder;
    const std::string closed = folder.filePath("closed").toStdString();
    ASSERT_EQ(mkdir(closed.c_str(), 0555), 0);
    ASSERT_EQ(chmod(closed.c_str(), 0555), 0);
    std::string tooLong = folder.path().toStdString();
    tooLong.append(1, '/').append(NAME_MAX + 1, 'n');
    const struct {
        std::string target;
        std::string cause;
        std::string advice;
    } rows[] = {
        {closed + "/wallet.pdf", "Permission denied",
         "You may not write there: choose a folder of your own in Printer setup, then print again."},
        {full.Path() + "/wallet.pdf", "No space left on device",
         "Free space on the medium or choose another file in Printer setup, then print again."},
        {readOnly.Path() + "/wallet.pdf", "Read-only file system",
         "The medium is read-only: make it writable or choose a file on another medium in Printer setup, "
         "then "
         "print again."},
        {folder.filePath("missing/wallet.pdf").toStdString(), "No such file or directory",
         "Its folder does not exist (was a medium removed?): choose an existing folder in Printer setup, "
         "then "
         "print again."},
        {tooLong, "File name too long", "Choose a shorter name in Printer setup, then print again."},
    };
    WithoutFolderOverride([&rows] {
        for (const auto& row : rows)
            try {
                TPdfFile file(QFile::decodeName(row.target.c_str()));
                file.write(QByteArray(1 << 16, '%') + Later);
                file.Commit();
                ADD_FAILURE() << row.target << " was written";
            } catch (const EPdfFileError& error) {
                EXPECT_EQ(error.Message(), row.cause) << row.target;
                EXPECT_EQ(error.Advice(), row.advice) << row.target;
            }
    });
    EXPECT_EQ(Entries(full.Path()), QStringList{"filler"});
    EXPECT_TRUE(Entries(closed).isEmpty());
}

// In a folder that others may write into, the new file can be swapped for
// another before it is put in place (here between the last write and the
// commit), where it has a name before then: on a file system without files
// that have none (the test's FUSE file system). The stranger's file is not
// put under the name, nor removed, the earlier file stays, the program's own
// file, wherever it went, is emptied of the keys, and the cause is said.
TEST(PdfFileTest, AFileSwappedInBeforeTheRenameIsNotPutInPlace) {
    const test::TFaultyMount medium({});
    ASSERT_FALSE(medium.Path().empty()) << medium.Error();
    const std::string target = medium.Path() + "/wallet.pdf";
    WriteFile(target, Earlier);
    TPdfFile file(QFile::decodeName(target.c_str()));
    ASSERT_EQ(file.write(Later), Later.size());
    QStringList made = Entries(medium.Path());
    made.removeAll("wallet.pdf");
    ASSERT_EQ(made.size(), 1) << made.join(' ').toStdString();
    const std::string temporary = medium.Path() + "/" + made.front().toStdString();
    const std::string moved = medium.Path() + "/moved";
    ASSERT_EQ(rename(temporary.c_str(), moved.c_str()), 0);
    WriteFile(temporary, "%PDF-1.4\n% a stranger's page\n%%EOF\n");
    try {
        file.Commit();
        ADD_FAILURE() << "committed";
    } catch (const EPdfFileError& error) {
        EXPECT_EQ(error.Message(),
                  "the new file was moved or replaced by someone else before it was put in place");
    }
    EXPECT_EQ(Contents(target), Earlier);
    EXPECT_EQ(Contents(temporary), "%PDF-1.4\n% a stranger's page\n%%EOF\n") << "not the program's to remove";
    EXPECT_EQ(Contents(moved), "") << "the keys stayed in the moved file";
}

// The page goes where the name led when it was resolved (and asked about),
// or nowhere: when, by the time the page is complete, a file has appeared at
// a name that had none, the file there was replaced or removed, or a link on
// the way points elsewhere, nothing is written, the cause is said and every
// file is left as it was; on a file system with files without a name and on
// one without (the test's FUSE file system).
TEST(PdfFileTest, WritesNothingWhenTheNameLeadsElsewhereThanWhenItWasChosen) {
    const QByteArray Stranger = "%PDF-1.4\n% a stranger's page\n%%EOF\n";
    const QByteArray Important = "%PDF-1.4\n% an important file\n%%EOF\n";
    using TPath = std::function<std::string(const char*)>;
    const struct {
        const char* chosen;
        std::function<void(const TPath&)> before, meanwhile;
        std::function<std::string(const TPath&)> cause;
        std::map<QString, QByteArray> after;
    } rows[] = {
        {"wallet.pdf",
         [](const TPath&) {},
         [&](const TPath& path) { WriteFile(path("wallet.pdf"), Stranger); },
         [](const TPath& path) {
             return "a file \"" + path("wallet.pdf") + "\" appeared after the name was chosen";
         },
         {{"wallet.pdf", Stranger}}},
        {"wallet.pdf",
         [](const TPath& path) { WriteFile(path("wallet.pdf"), Earlier); },
         [&](const TPath& path) {
             WriteFile(path("other.pdf"), Stranger);
             ASSERT_EQ(rename(path("other.pdf").c_str(), path("wallet.pdf").c_str()), 0);
         },
         [](const TPath& path) {
             return "the file \"" + path("wallet.pdf") + "\" was replaced by another after it was chosen";
         },
         {{"wallet.pdf", Stranger}}},
        {"wallet.pdf",
         [](const TPath& path) { WriteFile(path("wallet.pdf"), Earlier); },
         [](const TPath& path) { ASSERT_EQ(unlink(path("wallet.pdf").c_str()), 0); },
         [](const TPath& path) {
             return "the file \"" + path("wallet.pdf") + "\" was moved or removed after it was chosen";
         },
         {}},
        {"link.pdf",
         [&](const TPath& path) {
             WriteFile(path("wallet.pdf"), Earlier);
             WriteFile(path("important.pdf"), Important);
             ASSERT_EQ(symlink("wallet.pdf", path("link.pdf").c_str()), 0);
         },
         [](const TPath& path) {
             ASSERT_EQ(unlink(path("link.pdf").c_str()), 0);
             ASSERT_EQ(symlink("important.pdf", path("link.pdf").c_str()), 0);
         },
         [](const TPath& path) {
             return std::string("\"") + path("link.pdf") + "\" no longer leads to \"" + path("wallet.pdf") +
                    "\": a link on the way was changed after the name was chosen";
         },
         {{"wallet.pdf", Earlier}, {"important.pdf", Important}, {"link.pdf", Important}}},
    };
    for (bool fuse : {false, true})
        for (const auto& row : rows) {
            QTemporaryDir disk;
            const std::optional<test::TFaultyMount> medium =
                fuse ? std::make_optional<test::TFaultyMount>(std::vector<std::string>{}) : std::nullopt;
            const std::string folder = fuse ? medium->Path() : disk.path().toStdString();
            ASSERT_FALSE(folder.empty()) << medium->Error();
            const TPath path = [&folder](const char* name) { return folder + "/" + name; };
            const std::string what = std::string(fuse ? "FUSE: " : "") + row.cause(path);
            row.before(path);
            try {
                TPdfFile file(QFile::decodeName(path(row.chosen).c_str()));
                ASSERT_EQ(file.write(Later), Later.size()) << what;
                row.meanwhile(path);
                file.Commit();
                ADD_FAILURE() << what << ": written";
            } catch (const EPdfFileError& error) {
                EXPECT_EQ(error.Message(), row.cause(path));
                EXPECT_EQ(
                    error.Advice(),
                    "Every file was left as it was: print again to be asked about what is at that name now.")
                    << what;
                EXPECT_EQ(error.Left(), "") << what;
            }
            QStringList names;
            for (const auto& [name, contents] : row.after) {
                names << name;
                EXPECT_EQ(Contents(path(name.toLocal8Bit().constData())), contents)
                    << what << ": " << name.toStdString();
            }
            names.sort();
            EXPECT_EQ(Entries(folder), names) << what;
        }
}

// A file asked about that is written in place meanwhile (the same file,
// changed) is replaced by the page where the file system tells birth times
// (a disk): it is the very file. Where it does not (the test's FUSE file
// system), a changed file cannot be told from another made at its name, so
// nothing is written and the cause says both.
TEST(PdfFileTest, AFileChangedInPlaceIsTheVeryFileOnlyWhereItsBirthTimeIsKnown) {
    for (bool fuse : {false, true}) {
        QTemporaryDir disk;
        const std::optional<test::TFaultyMount> medium =
            fuse ? std::make_optional<test::TFaultyMount>(std::vector<std::string>{}) : std::nullopt;
        const std::string folder = fuse ? medium->Path() : disk.path().toStdString();
        ASSERT_FALSE(folder.empty()) << medium->Error();
        const std::string target = folder + "/wallet.pdf";
        WriteFile(target, Earlier);
        struct statx status{};
        ASSERT_EQ(statx(AT_FDCWD, target.c_str(), 0, STATX_BTIME, &status), 0);
        ASSERT_EQ((status.stx_mask & STATX_BTIME) != 0, !fuse) << "fuse " << fuse << ": birth time told";
        try {
            TPdfFile file(QFile::decodeName(target.c_str()));
            ASSERT_EQ(file.write(Later), Later.size());
            QFile changed(QFile::decodeName(target.c_str()));
            ASSERT_TRUE(changed.open(QIODevice::Append) && changed.write("% appended\n") > 0);
            changed.close();
            file.Commit();
            EXPECT_FALSE(fuse) << "written";
        } catch (const EPdfFileError& error) {
            EXPECT_TRUE(fuse) << error.Message();
            EXPECT_EQ(error.Message(),
                      "the file \"" + target + "\" was replaced by another, or changed, after it was chosen");
        }
        EXPECT_EQ(Contents(target), fuse ? Earlier + "% appended\n" : Later) << "fuse " << fuse;
        EXPECT_EQ(Entries(folder), QStringList{"wallet.pdf"}) << "fuse " << fuse;
    }
}

// Installs a filter that has the system kill this process when it links or
// renames a file: the moment a new file would be given its name.
void KillWhenAFileIsNamed() {
    std::vector<sock_filter> filter = {BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
    const std::vector<unsigned int> calls = {
        __NR_linkat, __NR_renameat, __NR_renameat2,
#ifdef __NR_link
        __NR_link,
#endif
#ifdef __NR_rename
        __NR_rename,
#endif
    };
    for (unsigned int call : calls) {
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, call, 0, 1));
        filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS));
    }
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
        std::perror("seccomp");
}

} // namespace

int RunPdfFileChild(const QStringList& arguments) {
    TPdfFile file(arguments.value(0));
    if (file.write(Later) != Later.size())
        return 1;
    if (arguments.value(1) == "kill")
        KillWhenAFileIsNamed();
    std::printf("written\n");
    std::fflush(stdout);
    file.Commit();
    std::printf("committed\n");
    return 0;
}

namespace {

// A program killed at the moment the complete page would be given its name
// (a child of the test, which the system kills as it links or renames) leaves
// no file that holds the page, on a disk and in memory: the page had no name
// yet. An earlier file of that name stays as it was. The same child not
// killed (the control) puts the page in place.
TEST(PdfFileTest, AProgramKilledBeforeThePageIsNamedLeavesNoFileHoldingIt) {
    const test::TTmpfsMount memory;
    ASSERT_FALSE(memory.Path().empty()) << memory.Error();
    int made = 0;
    for (bool inMemory : {false, true})
        for (bool earlier : {false, true})
            for (bool killed : {false, true}) {
                QTemporaryDir disk;
                const std::string folder =
                    inMemory ? memory.Path() + "/" + std::to_string(++made) : disk.path().toStdString();
                ASSERT_TRUE(!inMemory || mkdir(folder.c_str(), 0700) == 0) << folder;
                const std::string target = folder + "/wallet.pdf";
                const std::string what = folder + (earlier ? " with an earlier file" : "") +
                                         (killed ? ", killed" : ", not killed");
                if (earlier)
                    WriteFile(target, Earlier);
                test::TChildProcess child(
                    {test::ThisProgram(), PdfFileChildArgument, target, killed ? "kill" : "live"});
                const std::optional<test::TChildEnd> end = child.Wait(std::chrono::seconds(30));
                ASSERT_TRUE(end.has_value()) << what;
                const test::TChildEnd expected =
                    killed ? test::TChildEnd{false, SIGSYS} : test::TChildEnd{true, 0};
                EXPECT_EQ(end->ToString(), expected.ToString()) << what << "\n"
                                                                << child.Output() << child.Errors();
                EXPECT_EQ(child.Output(), killed ? "written\n" : "written\ncommitted\n") << what;
                EXPECT_EQ(Entries(folder), earlier || !killed ? QStringList{"wallet.pdf"} : QStringList{})
                    << what;
                EXPECT_EQ(Contents(target), !killed   ? Later
                                            : earlier ? Earlier
                                                      : QByteArray("(none)"))
                    << what;
            }
}

} // namespace
} // namespace qn
