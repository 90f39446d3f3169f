#include "print/PdfFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <linux/magic.h>
#include <string_view>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "platform/FileSystem.h"

namespace qn {
namespace {

// Every PDF ends with this marker, at most a line end after it; a file
// without it was cut off.
constexpr std::string_view EndMarker = "%%EOF";
constexpr qint64 TailSize = 32;
constexpr mode_t OwnerOnly = S_IRUSR | S_IWUSR;

// The new file's hidden name, where it has one before it is put in place:
// fixed and short, so that it fits wherever the chosen name fits, hidden, and
// random, so that it is new.
constexpr std::string_view TemporaryPrefix = ".quillnest-";
constexpr size_t TemporaryRandomLetters = 8;
constexpr int TemporaryAttempts = 100;

// As many links as the system follows on one path.
constexpr int MaxLinks = 40;

const std::string LinkAdvice = "Choose the file itself, or another name, in Printer setup, then print again.";
const std::string ForeignLinkAdvice =
    "Choose the file itself, or a name in a folder of your own, in Printer setup, then print again.";
const std::string ChangedAdvice =
    "Every file was left as it was: print again to be asked about what is at that name now.";

std::string Encoded(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString Decoded(const std::string& path) {
    return QFile::decodeName(path.c_str());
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

[[noreturn]] void RaiseSystemError(int error, const std::string& file = {}) {
    throw EPdfFileError(std::strerror(error), error, AdviceFor(error), EPdfFileError::TKind::System, file);
}

[[noreturn]] void RaiseRefused(const std::string& cause, int error, const std::string& advice) {
    throw EPdfFileError(cause, error, advice, EPdfFileError::TKind::Refused);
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
        RaiseRefused(std::strerror(EISDIR), EISDIR, AdviceFor(EISDIR));
    RaiseRefused("\"" + path + "\" is " + KindOf(mode) + ", not a file", 0,
                 "Choose a file name in Printer setup, then print again; nothing was written there.");
}

// The file systems through which the kernel shows itself: they hold no files
// of anyone's, and what seems a file there is the kernel's.
const char* KernelFileSystem(int folder) {
    struct statfs fileSystem{};
    if (fstatfs(folder, &fileSystem) != 0)
        return nullptr;
    switch (static_cast<unsigned long>(fileSystem.f_type)) {
    case PROC_SUPER_MAGIC:
        return "proc";
    case SYSFS_MAGIC:
        return "sysfs";
    case DEVPTS_SUPER_MAGIC:
        return "devpts";
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
        return "cgroup";
    case DEBUGFS_MAGIC:
        return "debugfs";
    case TRACEFS_MAGIC:
        return "tracefs";
    case SECURITYFS_MAGIC:
        return "securityfs";
    case SELINUX_MAGIC:
        return "selinuxfs";
    case BPF_FS_MAGIC:
        return "bpf";
    case PSTOREFS_MAGIC:
        return "pstore";
    case EFIVARFS_MAGIC:
        return "efivarfs";
    case BINFMTFS_MAGIC:
        return "binfmt_misc";
    case NSFS_MAGIC:
        return "nsfs";
    default:
        return nullptr;
    }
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

// A file without a name (O_TMPFILE) is not offered by the file system, or by
// the kernel (which then takes the flag for a folder's).
bool UnnamedFileNotOffered(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// A rename that must not replace (RENAME_NOREPLACE), or a second name for a
// file (link), is not offered by the file system.
bool NoReplaceNotOffered(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}
bool LinkNotOffered(int error) {
    return error == EPERM || error == ENOSYS || error == EOPNOTSUPP || error == EMLINK;
}

std::deque<std::string> PartsOf(const std::string& path) {
    std::deque<std::string> parts;
    for (size_t start = 0; start <= path.size();) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string part = path.substr(start, end - start);
        if (!part.empty() && part != ".")
            parts.push_back(std::move(part));
        start = end + 1;
    }
    return parts;
}

std::string Joined(std::string path, const std::deque<std::string>& parts) {
    for (const std::string& part : parts)
        path.append(1, '/').append(part);
    return path;
}

TOwnedFd OpenFolder(int at, const char* name, const std::string& path) {
    TOwnedFd folder(openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.Get() < 0)
        RaiseSystemError(errno, path);
    return folder;
}

// Follows the link at path (in the folder open at folder) only when neither
// it nor its folder may be changed by anyone but the program's user or root.
void RefuseUnlessFollowed(int folder, const struct stat& link, const std::string& path,
                          const std::string& folderPath) {
    const uid_t self = geteuid();
    if (link.st_uid != self && link.st_uid != 0)
        RaiseRefused("the link \"" + path + "\" belongs to another user (user id " +
                         std::to_string(link.st_uid) + "), who may point it anywhere",
                     0, ForeignLinkAdvice);
    struct stat status{};
    if (fstat(folder, &status) != 0)
        RaiseSystemError(errno, path);
    if ((status.st_uid != self && status.st_uid != 0) || (status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        RaiseRefused("the link \"" + path + "\" is in \"" + folderPath +
                         "\", a folder that others may write, where anyone may point it anywhere",
                     0, ForeignLinkAdvice);
}

std::string ReadLink(int folder, const std::string& name, const std::string& path) {
    std::string text(256, '\0');
    for (;;) {
        const ssize_t length = readlinkat(folder, name.c_str(), text.data(), text.size());
        if (length < 0)
            RaiseSystemError(errno, path);
        if (size_t(length) < text.size()) {
            text.resize(size_t(length));
            return text;
        }
        text.resize(text.size() * 2);
    }
}

// Where the walk of a name ended: the folder reached, the name in it, and
// what stands there (found), with the path of each for messages.
struct TWalkEnd {
    TOwnedFd folder;
    std::string where; // the folder's path, "" for the root
    std::string name;
    bool found = false;
    struct stat status{};
    bool viaLink = false;
};

// Walks path one part at a time from the root, each folder opened through
// the one before it (O_PATH, never following a link by itself): "." is
// skipped, ".." opens the folder above, a link is checked (RefuseUnlessFollowed)
// and its text put in place of it, as the system would, at most MaxLinks
// times; any other part but the last must be a folder. The last part need
// not exist.
TWalkEnd Walk(const std::string& path) {
    TWalkEnd end;
    end.folder = OpenFolder(AT_FDCWD, "/", path);
    std::deque<std::string> parts = PartsOf(path);
    for (int links = 0; !parts.empty();) {
        std::string part = std::move(parts.front());
        parts.pop_front();
        const std::string here = end.where + "/" + part;
        if (part == "..") {
            end.folder = OpenFolder(end.folder.Get(), "..", Joined(here, parts));
            end.where.resize(end.where.empty() ? 0 : end.where.rfind('/'));
            continue;
        }
        end.found = fstatat(end.folder.Get(), part.c_str(), &end.status, AT_SYMLINK_NOFOLLOW) == 0;
        if (!end.found && (errno != ENOENT || !parts.empty()))
            RaiseSystemError(errno, Joined(here, parts));
        if (end.found && S_ISLNK(end.status.st_mode)) {
            RefuseUnlessFollowed(end.folder.Get(), end.status, here, end.where.empty() ? "/" : end.where);
            if (++links > MaxLinks)
                RaiseRefused("the link \"" + path + "\" leads round in a circle", ELOOP, LinkAdvice);
            const std::string text = ReadLink(end.folder.Get(), part, here);
            const std::deque<std::string> more = PartsOf(text);
            parts.insert(parts.begin(), more.begin(), more.end());
            if (text.starts_with('/')) {
                end.folder = OpenFolder(AT_FDCWD, "/", text);
                end.where.clear();
            }
            end.viaLink = true;
            continue;
        }
        if (parts.empty()) {
            end.name = part;
            break;
        }
        if (!S_ISDIR(end.status.st_mode))
            RaiseSystemError(ENOTDIR, Joined(here, parts));
        end.folder = OpenFolder(end.folder.Get(), part.c_str(), Joined(here, parts));
        end.where = here;
    }
    return end;
}

} // namespace

TOwnedFd& TOwnedFd::operator=(TOwnedFd&& other) noexcept {
    if (this != &other)
        Reset(other.Release());
    return *this;
}

void TOwnedFd::Reset(int fd) {
    if (FFd >= 0)
        ::close(FFd);
    FFd = fd;
}

// The walk's end takes a page only as a regular file, or as no file where no
// link led, in a folder on a file system that holds files.
TPdfTarget ResolvePdfTarget(const QString& chosen) {
    const std::string path = Encoded(QFileInfo(chosen).absoluteFilePath());
    TWalkEnd end = Walk(path);
    const std::string file = end.where + "/" + end.name;
    if (end.name.empty()) // the root, or a name that ends in ".."
        RaiseRefused(std::strerror(EISDIR), EISDIR, AdviceFor(EISDIR));
    if (const char* kernel = KernelFileSystem(end.folder.Get()))
        RaiseRefused("\"" + file + "\" is on " + kernel +
                         ", a file system through which the kernel shows itself: it holds no files of yours",
                     0, "Choose a file on a disk or a removable medium in Printer setup, then print again.");
    if (!end.found && end.viaLink)
        RaiseRefused("the link \"" + path + "\" points to nothing", ENOENT, LinkAdvice);
    if (end.found)
        RefuseUnlessRegular(file, end.status.st_mode);
    TPdfTarget target;
    target.chosen = Decoded(path);
    target.file = Decoded(file);
    target.exists = end.found;
    target.viaLink = end.viaLink;
    target.folder = std::move(end.folder);
    target.name = end.name;
    target.device = end.found ? end.status.st_dev : 0;
    target.inode = end.found ? end.status.st_ino : 0;
    return target;
}

TPdfFile::TPdfFile(const QString& chosen) : TPdfFile(ResolvePdfTarget(chosen)) {}

TPdfFile::TPdfFile(TPdfTarget target) : FAsked(std::move(target)), FTarget(FAsked.file) {
    // The folder is held open for searching only, which a folder that others
    // may write into but not read (a drop box) allows: the person pointed
    // there, and the file is made durable by syncing its whole file system
    // instead.
    FFolderSync = openat(FAsked.folder.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    CreateFile();
}

TPdfFile::TPdfFile(int folder, const std::string& name) : FTarget(QString::fromStdString(name)) {
    FAsked.folder.Reset(fcntl(folder, F_DUPFD_CLOEXEC, 0));
    FAsked.name = name;
    if (FAsked.folder.Get() < 0)
        RaiseSystemError(errno);
    FFolderSync = openat(FAsked.folder.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    CreateFile();
}

// The file is made without a name where the file system offers that, else
// under a hidden one.
void TPdfFile::CreateFile() {
    try {
        FFd = openat(FAsked.folder.Get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, OwnerOnly);
        if (FFd < 0 && !UnnamedFileNotOffered(errno))
            RaiseSystemError(errno);
        if (FFd < 0)
            CreateNamedFile();
        // The umask can only narrow 0600: make it exact. A medium that keeps
        // no permissions refuses or ignores this; Commit says so.
        if (fchmod(FFd, OwnerOnly) != 0 && errno != EPERM && !SyncNotOffered(errno))
            RaiseSystemError(errno);
    } catch (EPdfFileError& error) {
        error.SetLeft(Discard());
        throw;
    }
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

void TPdfFile::CreateNamedFile() {
    for (int attempt = 0; FFd < 0; ++attempt) {
        const std::string name = std::string(TemporaryPrefix) + RandomLetters();
        FFd = openat(FAsked.folder.Get(), name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                     OwnerOnly);
        if (FFd >= 0)
            FTemporary = name;
        else if (errno != EEXIST || attempt == TemporaryAttempts)
            RaiseSystemError(errno);
    }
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
    struct stat status{};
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
    struct stat status{};
    if (fstat(FFd, &status) != 0)
        RaiseSystemError(errno);
    if ((status.st_mode & 07777) != OwnerOnly)
        FWarnings += "The medium does not keep the file private (its mode is " +
                     QString::number(status.st_mode & 07777, 8).rightJustified(4, '0').toStdString() +
                     ", not 0600): anyone who can read that medium can read the keys. ";
}

// The chosen name is resolved again: it must lead to the same folder and
// name as when it was resolved (and asked about), or a link on the way was
// changed meanwhile.
void TPdfFile::CheckChosenNameLeadsHere() const {
    if (FAsked.chosen.isEmpty())
        return;
    const std::string chosen = std::string("\"") + Encoded(FAsked.chosen) + "\"";
    const std::string elsewhere =
        FAsked.viaLink
            ? chosen + " no longer leads to \"" + Encoded(FTarget) +
                  "\": a link on the way was changed after the name was chosen"
            : chosen + " leads elsewhere now: a link was put in place of the file or of a folder on "
                       "its way after the name was chosen";
    TPdfTarget now;
    try {
        now = ResolvePdfTarget(FAsked.chosen);
    } catch (const EPdfFileError&) {
        RaiseChanged(elsewhere);
    }
    struct stat asked{};
    struct stat found{};
    if (fstat(FAsked.folder.Get(), &asked) != 0 || fstat(now.folder.Get(), &found) != 0)
        RaiseSystemError(errno);
    if (!SameFile(asked, found) || now.name != FAsked.name)
        RaiseChanged(elsewhere);
}

// The file that was at the name when it was resolved must be there still.
void TPdfFile::CheckAskedFileIsThere() const {
    struct stat status{};
    if (fstatat(FAsked.folder.Get(), FAsked.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            RaiseSystemError(errno);
        RaiseChanged("the file \"" + Encoded(FTarget) + "\" was moved or removed after it was chosen");
    }
    if (!S_ISREG(status.st_mode) || status.st_dev != FAsked.device || status.st_ino != FAsked.inode)
        RaiseChanged("the file \"" + Encoded(FTarget) + "\" was replaced by another after it was chosen");
}

// Links the new file, which has no name, under name in the folder; returns 0
// or the errno. Through /proc where it is mounted, else by the descriptor
// itself (which needs a capability on older kernels).
int TPdfFile::LinkNewFile(const std::string& name) const {
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", FFd);
    if (linkat(AT_FDCWD, self, FAsked.folder.Get(), name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    const int error = errno;
    if (error != ENOENT)
        return error;
    return linkat(FFd, "", FAsked.folder.Get(), name.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

// Gives the new file the target's name, once it is sure to be the program's
// own still (a folder others may write into lets them swap names) and the
// name leads where it did, and confirms afterwards that the name holds it. A
// file found swapped is not the program's to remove; its own, moved away by
// someone, is emptied so that the keys do not stay wherever it went.
void TPdfFile::PutInPlace() {
    struct stat own{};
    struct stat named{};
    if (fstat(FFd, &own) != 0)
        RaiseSystemError(errno);
    const int folder = FAsked.folder.Get();
    const auto ownStill = [&] {
        return fstatat(folder, FTemporary.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(own, named);
    };
    if (!FTemporary.empty() && !ownStill())
        RaiseSwapped("the new file was moved or replaced by someone else before it was put in place");
    CheckChosenNameLeadsHere();
    if (!FAsked.exists) {
        PutWhereNoFileIs();
    } else {
        CheckAskedFileIsThere();
        for (int attempt = 0; FTemporary.empty(); ++attempt) {
            const std::string name = std::string(TemporaryPrefix) + RandomLetters();
            const int error = LinkNewFile(name);
            if (error == 0)
                FTemporary = name;
            else if (error != EEXIST || attempt == TemporaryAttempts)
                RaiseSystemError(error);
        }
        CheckAskedFileIsThere();
        if (renameat(folder, FTemporary.c_str(), folder, FAsked.name.c_str()) != 0)
            RaiseSystemError(errno);
    }
    FTemporary.clear();
    FCommitted = true;
    if (fstatat(folder, FAsked.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(own, named))
        RaiseSwapped("the file was replaced by someone else as soon as it was put in place");
}

// Where no file was, the new file takes the name only if none has appeared
// there since: linked, or renamed without replacing; on a file system that
// offers neither, renamed right after a check that the name is free.
void TPdfFile::PutWhereNoFileIs() {
    const int folder = FAsked.folder.Get();
    const char* name = FAsked.name.c_str();
    const std::string appeared = "a file \"" + Encoded(FTarget) + "\" appeared after the name was chosen";
    if (FTemporary.empty()) {
        const int error = LinkNewFile(FAsked.name);
        if (error == EEXIST)
            RaiseChanged(appeared);
        if (error != 0)
            RaiseSystemError(error);
        return;
    }
    if (renameat2(folder, FTemporary.c_str(), folder, name, RENAME_NOREPLACE) == 0)
        return;
    if (errno == EEXIST)
        RaiseChanged(appeared);
    if (!NoReplaceNotOffered(errno))
        RaiseSystemError(errno);
    if (linkat(folder, FTemporary.c_str(), folder, name, 0) == 0) {
        if (unlinkat(folder, FTemporary.c_str(), 0) != 0)
            FWarnings += "The page also stayed under the name \"" + NewFilePath(FTemporary) +
                         "\", which could not be removed (" + std::strerror(errno) + "): delete it. ";
        return;
    }
    if (errno == EEXIST)
        RaiseChanged(appeared);
    if (!LinkNotOffered(errno))
        RaiseSystemError(errno);
    struct stat status{};
    if (fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0)
        RaiseChanged(appeared);
    if (errno != ENOENT)
        RaiseSystemError(errno);
    if (renameat(folder, FTemporary.c_str(), folder, name) != 0)
        RaiseSystemError(errno);
}

void TPdfFile::RaiseSwapped(const std::string& cause) {
    if (ftruncate(FFd, 0) == 0)
        fsync(FFd);
    FTemporary.clear();
    throw EPdfFileError(cause, 0, AdviceFor(EACCES));
}

void TPdfFile::RaiseChanged(const std::string& cause) const {
    throw EPdfFileError(cause, 0, ChangedAdvice, EPdfFileError::TKind::Changed);
}

// Makes the new name last: without it a crash or a medium pulled out may lose
// it. A folder that cannot be read is synced with its whole file system,
// through the file.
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
        // a copy of the descriptor stays open to name and sync the file.
        const int copy = fcntl(FFd, F_DUPFD_CLOEXEC, 0);
        if (copy < 0 || ::close(std::exchange(FFd, copy)) != 0)
            RaiseSystemError(errno);
        PutInPlace();
    } catch (EPdfFileError& error) {
        error.SetLeft(Discard());
        throw;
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

std::string TPdfFile::Abandon() {
    return Discard();
}

std::string TPdfFile::NewFilePath(const std::string& name) const {
    const QString folder = QFileInfo(FTarget).path();
    return FTarget.startsWith('/') ? Encoded(folder) + (folder.endsWith('/') ? "" : "/") + name : name;
}

// Closes everything; the new file goes unless it was put in place. A new file
// that cannot be removed is emptied (the keys go, the name stays) and named
// in the sentence returned.
std::string TPdfFile::Discard() {
    std::string left;
    if (!FCommitted && !FTemporary.empty() && unlinkat(FAsked.folder.Get(), FTemporary.c_str(), 0) != 0 &&
        errno != ENOENT) {
        const int error = errno;
        const bool emptied = FFd >= 0 && ftruncate(FFd, 0) == 0 && fsync(FFd) == 0;
        left =
            "The file \"" + NewFilePath(FTemporary) + "\", made for the page, could not be removed (" +
            std::strerror(error) + ")" +
            (emptied ? ": it was emptied of the page; delete it." : " and still holds the page: delete it.");
    }
    FTemporary.clear();
    if (FFd >= 0)
        ::close(FFd);
    FFd = -1;
    if (FFolderSync >= 0)
        ::close(std::exchange(FFolderSync, -1));
    FAsked.folder.Reset();
    if (isOpen())
        QIODevice::close();
    return left;
}

} // namespace qn
