#include "app/PdfFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace qn {
namespace {

// Every PDF ends with this marker, at most a line end after it; a file
// without it was cut off.
constexpr std::string_view EndMarker = "%%EOF";
constexpr qint64 TailSize = 32;
constexpr mode_t OwnerOnly = S_IRUSR | S_IWUSR;

// The new file's name: fixed and short, so that it fits wherever the chosen
// name fits, hidden, and random, so that it is new.
constexpr std::string_view TemporaryPrefix = ".quillnest-";
constexpr size_t TemporaryRandomLetters = 8;
constexpr int TemporaryAttempts = 100;

std::string Encoded(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// What the person can do when a file cannot be written for this errno.
std::string AdviceFor(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
        return "You may not write there: choose a folder of your own in Printer setup, then print again.";
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return "Free space on the medium or choose another file in Printer setup, then print again.";
    case EROFS:
        return "The medium is read-only: make it writable or choose a file on another medium in Printer "
               "setup, then print again.";
    case ENOENT:
    case ENOTDIR:
        return "Its folder does not exist (was a medium removed?): choose an existing folder in Printer "
               "setup, "
               "then print again.";
    case EISDIR:
        return "A folder has that name: choose a file name in Printer setup, then print again.";
    case ENAMETOOLONG:
        return "Choose a shorter name in Printer setup, then print again.";
    default:
        return "Choose another file in Printer setup, then print again.";
    }
}

[[noreturn]] void RaiseSystemError(int error) {
    throw EPdfFileError(std::strerror(error), error, AdviceFor(error));
}

const char* KindOf(mode_t mode) {
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

// Refuses what stands at path when it is not a regular file; nothing is
// opened, so a FIFO or a device cannot block.
void RefuseUnlessRegular(const std::string& path, mode_t mode) {
    if (S_ISREG(mode))
        return;
    if (S_ISDIR(mode))
        RaiseSystemError(EISDIR);
    throw EPdfFileError("\"" + path + "\" is " + KindOf(mode) + ", not a file", 0,
                        "Choose a file name in Printer setup, then print again; nothing was written there.");
}

// Where the link at path leads, followed to its end; raises when it ends
// nowhere.
std::string LinkTarget(const std::string& path) {
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) != nullptr)
        return resolved;
    const int error = errno;
    if (error != ENOENT && error != ELOOP)
        RaiseSystemError(error);
    throw EPdfFileError(
        "the link \"" + path + "\" " + (error == ELOOP ? "leads round in a circle" : "points to nothing"),
        error, "Choose the file itself, or another name, in Printer setup, then print again.");
}

// Whether the two describe the same file.
bool SameFile(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

std::string RandomLetters() {
    static constexpr std::string_view Letters = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[TemporaryRandomLetters];
    if (getrandom(bytes, sizeof bytes, 0) != ssize_t(sizeof bytes))
        RaiseSystemError(errno != 0 ? errno : EIO);
    std::string letters;
    for (unsigned char byte : bytes)
        letters += Letters[byte % Letters.size()];
    return letters;
}

// Folder syncs that a file system does not offer: it keeps its names by
// itself or not at all, and nothing the program does changes that.
bool SyncNotOffered(int error) {
    return error == EINVAL || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS;
}

} // namespace

TPdfTarget ResolvePdfTarget(const QString& chosen) {
    TPdfTarget target;
    std::string path = Encoded(QFileInfo(chosen).absoluteFilePath());
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) {
        if (errno != ENOENT)
            RaiseSystemError(errno);
        target.file = QFile::decodeName(path.c_str());
        return target; // a missing folder is said when the file is made
    }
    if (S_ISLNK(status.st_mode)) {
        path = LinkTarget(path);
        target.viaLink = true;
        if (stat(path.c_str(), &status) != 0)
            RaiseSystemError(errno);
    }
    RefuseUnlessRegular(path, status.st_mode);
    target.file = QFile::decodeName(path.c_str());
    target.exists = true;
    return target;
}

TPdfFile::TPdfFile(const QString& target) {
    FTarget = ResolvePdfTarget(target).file;
    const std::string path = Encoded(FTarget);
    const size_t slash = path.rfind('/');
    FName = path.substr(slash + 1);
    OpenFolder(slash == 0 ? "/" : path.substr(0, slash));
    CreateFile();
}

TPdfFile::TPdfFile(int folder, const std::string& name) : FTarget(QString::fromStdString(name)), FName(name) {
    FFolder = fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (FFolder < 0)
        RaiseSystemError(errno);
    FFolderSync = openat(FFolder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    CreateFile();
}

// The folder is opened for searching only, which a folder that others may
// write into but not read (a drop box) allows: the person pointed there, and
// the file is made durable by syncing its whole file system instead.
void TPdfFile::OpenFolder(const std::string& folder) {
    FFolder = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (FFolder < 0)
        RaiseSystemError(errno);
    FFolderSync = openat(FFolder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// Only a regular file, or nothing, may stand at the name.
void TPdfFile::CheckName() const {
    struct stat status {};
    if (fstatat(FFolder, FName.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(status.st_mode))
            throw EPdfFileError("\"" + Encoded(FTarget) + "\" became a link while the page was written", 0,
                                AdviceFor(0));
        RefuseUnlessRegular(Encoded(FTarget), status.st_mode);
    } else if (errno != ENOENT) {
        RaiseSystemError(errno);
    }
}

void TPdfFile::CreateFile() {
    try {
        CheckName();
        for (int attempt = 0; FFd < 0; ++attempt) {
            FTemporary = std::string(TemporaryPrefix) + RandomLetters();
            FFd = openat(FFolder, FTemporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                         OwnerOnly);
            if (FFd < 0 && (errno != EEXIST || attempt == TemporaryAttempts)) {
                FTemporary.clear();
                RaiseSystemError(errno);
            }
        }
        // The umask can only narrow 0600: make it exact. A medium that keeps
        // no permissions refuses or ignores this; Commit says so.
        if (fchmod(FFd, OwnerOnly) != 0 && errno != EPERM && !SyncNotOffered(errno))
            RaiseSystemError(errno);
    } catch (...) {
        Discard();
        throw;
    }
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

TPdfFile::~TPdfFile() {
    Discard();
}

qint64 TPdfFile::readData(char*, qint64) {
    return -1;
}

// Writes all of data or fails: a short write is continued, an interrupted one
// retried, and the first error is kept and fails every later write, so that
// the file never has a gap.
qint64 TPdfFile::writeData(const char* data, qint64 size) {
    for (qint64 done = 0; done < size && FError == 0;) {
        const ssize_t written = ::write(FFd, data + done, size_t(size - done));
        if (written > 0)
            done += written;
        else if (written == 0)
            FError = EIO;
        else if (errno != EINTR)
            FError = errno;
    }
    if (FError != 0)
        return -1;
    FWritten += size;
    return size;
}

// The checks in order: no write failed, the file reached the medium, it holds
// every byte written and its last ones are the PDF's end. Any failure leaves
// the target as it was.
void TPdfFile::CheckWritten() {
    if (FError != 0)
        RaiseSystemError(FError);
    if (fsync(FFd) != 0)
        RaiseSystemError(errno);
    struct stat status {};
    if (fstat(FFd, &status) != 0)
        RaiseSystemError(errno);
    if (status.st_size != FWritten)
        throw EPdfFileError("the file on the medium holds " + std::to_string(status.st_size) + " of the " +
                                std::to_string(FWritten) + " bytes written",
                            0, AdviceFor(0));
    char tail[TailSize] = {};
    const qint64 tailSize = std::min(FWritten, TailSize);
    if (pread(FFd, tail, size_t(tailSize), off_t(FWritten - tailSize)) != tailSize)
        RaiseSystemError(errno != 0 ? errno : EIO);
    if (std::string_view(tail, size_t(tailSize)).find(EndMarker) == std::string_view::npos)
        throw EPdfFileError("the page was not completed (the file does not end as a PDF file must)", 0,
                            AdviceFor(0));
}

// A medium without permissions of its own (a FAT-formatted stick, many
// network and FUSE file systems) shows every file with the modes it was
// mounted with, whatever the program asked for.
void TPdfFile::CheckPermissions() {
    struct stat status {};
    if (fstat(FFd, &status) != 0)
        RaiseSystemError(errno);
    if ((status.st_mode & 07777) != OwnerOnly)
        FWarnings += "The medium does not keep the file private (its mode is " +
                     QString::number(status.st_mode & 07777, 8).rightJustified(4, '0').toStdString() +
                     ", not 0600): anyone who can read that medium can read the keys. ";
}

// Renames the new file over the name, once it is sure to be the program's
// own still (a folder others may write into lets them swap names), and
// confirms afterwards that the name holds it. A file found swapped is not
// the program's to remove; its own, moved away by someone, is emptied so
// that the keys do not stay wherever it went.
void TPdfFile::PutInPlace() {
    struct stat own {};
    struct stat named {};
    if (fstat(FFd, &own) != 0)
        RaiseSystemError(errno);
    if (fstatat(FFolder, FTemporary.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(own, named))
        RaiseSwapped("the new file was moved or replaced by someone else before it was put in place");
    CheckName();
    if (renameat(FFolder, FTemporary.c_str(), FFolder, FName.c_str()) != 0)
        RaiseSystemError(errno);
    FTemporary.clear();
    FCommitted = true;
    if (fstatat(FFolder, FName.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(own, named))
        RaiseSwapped("the file was replaced by someone else as soon as it was put in place");
}

void TPdfFile::RaiseSwapped(const std::string& cause) {
    if (ftruncate(FFd, 0) == 0)
        fsync(FFd);
    FTemporary.clear();
    throw EPdfFileError(cause, 0, AdviceFor(EACCES));
}

// Makes the rename last: without it a crash or a medium pulled out may lose
// the new name. A folder that cannot be read is synced with its whole file
// system, through the file.
void TPdfFile::SyncFolder() {
    const int result = FFolderSync >= 0 ? fsync(FFolderSync) : syncfs(FFd);
    if (result == 0 || SyncNotOffered(errno))
        return;
    FWarnings += std::string("The file was written, but its folder could not be synced (") +
                 std::strerror(errno) +
                 "): check the file, and eject the medium safely before you remove it. ";
}

qint64 TPdfFile::Commit() {
    if (FCommitted || FFd < 0)
        throw Exception("the file was already completed");
    try {
        CheckWritten();
        CheckPermissions();
        // Some file systems report a failed write only as the file closes;
        // a copy of the descriptor stays open for the sync of the folder.
        const int copy = fcntl(FFd, F_DUPFD_CLOEXEC, 0);
        if (copy < 0 || ::close(std::exchange(FFd, copy)) != 0)
            RaiseSystemError(errno);
        PutInPlace();
    } catch (...) {
        Discard();
        throw;
    }
    SyncFolder();
    if (!FWarnings.empty())
        FWarnings.pop_back();
    Discard();
    return FWritten;
}

// Closes everything; the new file goes unless it was put in place.
void TPdfFile::Discard() {
    if (FFd >= 0)
        ::close(FFd);
    FFd = -1;
    if (!FCommitted && !FTemporary.empty())
        unlinkat(FFolder, FTemporary.c_str(), 0);
    FTemporary.clear();
    for (int* folder : {&FFolderSync, &FFolder})
        if (*folder >= 0)
            ::close(std::exchange(*folder, -1));
    if (isOpen())
        QIODevice::close();
}

} // namespace qn
