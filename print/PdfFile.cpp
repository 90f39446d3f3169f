#include "print/PdfFile.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/random.h>
#include <sys/stat.h>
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

const std::string ChangedAdvice =
    "Every file was left as it was: print again to be asked about what is at that name now.";

std::string RandomLetters() {
    static constexpr std::string_view Letters = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[TemporaryRandomLetters];
    if (getrandom(bytes, sizeof bytes, 0) != ssize_t(sizeof bytes))
        RaisePdfFileError(errno != 0 ? errno : EIO);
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

} // namespace

TPdfFile::TPdfFile(const QString& chosen) : TPdfFile(ResolvePdfTarget(chosen)) {}

TPdfFile::TPdfFile(TPdfTarget target) : FAsked(std::move(target)), FTarget(FAsked.file) {
    // The folder is held open for searching only, which a folder that others
    // may write into but not read (a drop box) allows: the person pointed
    // there, and the file is made durable by syncing its whole file system
    // instead.
    FFolderSync.Reset(openat(FAsked.folder.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    CreateFile();
}

TPdfFile::TPdfFile(int folder, const std::string& name) : FTarget(QString::fromStdString(name)) {
    FAsked.folder.Reset(fcntl(folder, F_DUPFD_CLOEXEC, 0));
    FAsked.name = name;
    if (FAsked.folder.Get() < 0)
        RaisePdfFileError(errno);
    FFolderSync.Reset(openat(FAsked.folder.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    CreateFile();
}

// The file is made without a name where the file system offers that, else
// under a hidden one.
void TPdfFile::CreateFile() {
    try {
        FFd.Reset(openat(FAsked.folder.Get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, OwnerOnly));
        if (FFd.Get() < 0 && !UnnamedFileNotOffered(errno))
            RaisePdfFileError(errno);
        if (FFd.Get() < 0)
            CreateNamedFile();
        // The umask can only narrow 0600: make it exact. A medium that keeps
        // no permissions refuses or ignores this; Commit says so.
        if (fchmod(FFd.Get(), OwnerOnly) != 0 && errno != EPERM && !SyncNotOffered(errno))
            RaisePdfFileError(errno);
    } catch (EPdfFileError& error) {
        error.SetLeft(Discard());
        throw;
    } catch (...) {
        // The destructor does not run for an object that is not made: the
        // hidden name goes here.
        Discard();
        throw;
    }
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

void TPdfFile::CreateNamedFile() {
    for (int attempt = 0; FFd.Get() < 0; ++attempt) {
        const std::string name = std::string(TemporaryPrefix) + RandomLetters();
        FFd.Reset(openat(FAsked.folder.Get(), name.c_str(),
                         O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, OwnerOnly));
        if (FFd.Get() >= 0)
            FTemporary = name;
        else if (errno != EEXIST || attempt == TemporaryAttempts)
            RaisePdfFileError(errno);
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
        const ssize_t written = ::write(FFd.Get(), data + done, size_t(size - done));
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
        RaisePdfFileError(FError);
    if (fsync(FFd.Get()) != 0)
        RaisePdfFileError(errno);
    struct stat status{};
    if (fstat(FFd.Get(), &status) != 0)
        RaisePdfFileError(errno);
    if (status.st_size != FWritten)
        throw EPdfFileError("the file on the medium holds " + std::to_string(status.st_size) + " of the " +
                                std::to_string(FWritten) + " bytes written",
                            0, PdfFileAdvice(0));
    char tail[TailSize] = {};
    const qint64 tailSize = std::min(FWritten, TailSize);
    if (pread(FFd.Get(), tail, size_t(tailSize), off_t(FWritten - tailSize)) != tailSize)
        RaisePdfFileError(errno != 0 ? errno : EIO);
    if (std::string_view(tail, size_t(tailSize)).find(EndMarker) == std::string_view::npos)
        throw EPdfFileError("the page was not completed (the file does not end as a PDF file must)", 0,
                            PdfFileAdvice(0));
}

// A medium without permissions of its own (a FAT-formatted stick, many
// network and FUSE file systems) shows every file with the modes it was
// mounted with, whatever the program asked for.
void TPdfFile::CheckPermissions() {
    struct stat status{};
    if (fstat(FFd.Get(), &status) != 0)
        RaisePdfFileError(errno);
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
    const std::string chosen = std::string("\"") + EncodedPath(FAsked.chosen) + "\"";
    const std::string elsewhere =
        FAsked.viaLink
            ? chosen + " no longer leads to \"" + EncodedPath(FTarget) +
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
        RaisePdfFileError(errno);
    if (!SameFile(asked, found) || now.name != FAsked.name)
        RaiseChanged(elsewhere);
}

// The file that was at the name when it was resolved must be there still:
// the very file, not one made at its name since. Its device and inode number
// alone cannot tell (ext4 gives a file made right after a removal the removed
// one's number): its birth time can, or, where the file system does not tell
// it, its change time, modification time and size (TFileIdentity).
void TPdfFile::CheckAskedFileIsThere() const {
    struct statx status{};
    if (statx(FAsked.folder.Get(), FAsked.name.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, IdentityFields,
              &status) != 0) {
        if (errno != ENOENT)
            RaisePdfFileError(errno);
        RaiseChanged("the file \"" + EncodedPath(FTarget) + "\" was moved or removed after it was chosen");
    }
    const TSameness sameness =
        S_ISREG(status.stx_mode) ? Compare(FAsked.identity, IdentityOf(status)) : TSameness::Other;
    if (sameness == TSameness::Other)
        RaiseChanged("the file \"" + EncodedPath(FTarget) + "\" was replaced by another after it was chosen");
    if (sameness == TSameness::OtherOrChanged)
        RaiseChanged("the file \"" + EncodedPath(FTarget) +
                     "\" was replaced by another, or changed, after it was chosen");
}

// Links the new file, which has no name, under name in the folder; returns 0
// or the errno. Through /proc where it is mounted, else by the descriptor
// itself (which needs a capability on older kernels).
int TPdfFile::LinkNewFile(const std::string& name) const {
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", FFd.Get());
    if (linkat(AT_FDCWD, self, FAsked.folder.Get(), name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    const int error = errno;
    if (error != ENOENT)
        return error;
    return linkat(FFd.Get(), "", FAsked.folder.Get(), name.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

// Gives the new file the target's name, once it is sure to be the program's
// own still (a folder others may write into lets them swap names) and the
// name leads where it did, and confirms afterwards that the name holds it. A
// file found swapped is not the program's to remove; its own, moved away by
// someone, is emptied so that the keys do not stay wherever it went.
void TPdfFile::PutInPlace() {
    const int folder = FAsked.folder.Get();
    if (!FTemporary.empty() && !NamesNewFile(FTemporary))
        RaiseSwapped("the new file was moved or replaced by someone else before it was put in place",
                     FTemporary);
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
                RaisePdfFileError(error);
        }
        CheckAskedFileIsThere();
        if (renameat(folder, FTemporary.c_str(), folder, FAsked.name.c_str()) != 0)
            RaiseNotPut(errno);
    }
    FTemporary.clear();
    FCommitted = true;
    if (!NamesNewFile(FAsked.name))
        RaiseSwapped("the file was replaced by someone else as soon as it was put in place", FAsked.name);
}

// Whether name in the folder holds the new file (and not a file put there by
// someone else).
bool TPdfFile::NamesNewFile(const std::string& name) const {
    struct stat own{};
    struct stat named{};
    return fstat(FFd.Get(), &own) == 0 &&
           fstatat(FAsked.folder.Get(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           SameFile(own, named);
}

// Where no file was, the new file takes the name only if none has appeared
// there since: linked, or renamed without replacing; on a file system that
// offers neither, renamed right after a check that the name is free.
void TPdfFile::PutWhereNoFileIs() {
    const int folder = FAsked.folder.Get();
    const char* name = FAsked.name.c_str();
    const std::string appeared = "a file \"" + EncodedPath(FTarget) + "\" appeared after the name was chosen";
    if (FTemporary.empty()) {
        const int error = LinkNewFile(FAsked.name);
        if (error == EEXIST)
            RaiseChanged(appeared);
        if (error != 0)
            RaisePdfFileError(error);
        return;
    }
    if (renameat2(folder, FTemporary.c_str(), folder, name, RENAME_NOREPLACE) == 0)
        return;
    if (errno == EEXIST)
        RaiseChanged(appeared);
    if (!NoReplaceNotOffered(errno))
        RaiseNotPut(errno);
    if (linkat(folder, FTemporary.c_str(), folder, name, 0) == 0) {
        if (unlinkat(folder, FTemporary.c_str(), 0) != 0)
            FWarnings += "The page also stayed under the name \"" + NewFilePath(FTemporary) +
                         "\", which could not be removed (" + std::strerror(errno) + "): delete it. ";
        return;
    }
    if (errno == EEXIST)
        RaiseChanged(appeared);
    if (!LinkNotOffered(errno))
        RaiseNotPut(errno);
    struct stat status{};
    if (fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0)
        RaiseChanged(appeared);
    if (errno != ENOENT)
        RaisePdfFileError(errno);
    if (renameat(folder, FTemporary.c_str(), folder, name) != 0)
        RaiseNotPut(errno);
}

// The new file is no longer at name: what is there now is not the program's
// to remove, and the new file, wherever it went, is emptied of the page and
// said (Left()).
void TPdfFile::RaiseSwapped(const std::string& cause, const std::string& name) {
    EPdfFileError error(cause, 0, PdfFileAdvice(EACCES));
    error.SetLeft(MovedAway(name));
    FTemporary.clear();
    throw error;
}

// The hidden name could not be renamed or linked to the chosen name (error).
// Where it no longer holds the new file, someone else moved that away in the
// instant before, and the system's answer (no such file) would wrongly tell
// of a missing folder.
void TPdfFile::RaiseNotPut(int error) {
    if (!NamesNewFile(FTemporary))
        RaiseSwapped("the new file was moved or replaced by someone else before it was put in place",
                     FTemporary);
    RaisePdfFileError(error);
}

void TPdfFile::RaiseChanged(const std::string& cause) const {
    throw EPdfFileError(cause, 0, ChangedAdvice, EPdfFileError::TKind::Changed);
}

// Makes the new name last: without it a crash or a medium pulled out may lose
// it. A folder that cannot be read is synced with its whole file system,
// through the file.
void TPdfFile::SyncFolder() {
    const int result = FFolderSync.Get() >= 0 ? fsync(FFolderSync.Get()) : syncfs(FFd.Get());
    if (result == 0 || SyncNotOffered(errno))
        return;
    FWarnings += std::string("The file was written, but its folder could not be synced (") +
                 std::strerror(errno) +
                 "): check the file, and eject the medium safely before you remove it. ";
}

qint64 TPdfFile::Commit() {
    if (FCommitted || FFd.Get() < 0)
        throw Exception("the file was already completed");
    try {
        CheckWritten();
        CheckPermissions();
        // Some file systems report a failed write only as the file closes;
        // a copy of the descriptor stays open to name and sync the file.
        TOwnedFd copy(fcntl(FFd.Get(), F_DUPFD_CLOEXEC, 0));
        if (copy.Get() < 0)
            RaisePdfFileError(errno);
        std::swap(FFd, copy);
        if (copy.Close() != 0)
            RaisePdfFileError(errno);
        PutInPlace();
    } catch (EPdfFileError& error) {
        if (std::string left = Discard(); !left.empty())
            error.SetLeft(std::move(left));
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
    return FTarget.startsWith('/') ? EncodedPath(folder) + (folder.endsWith('/') ? "" : "/") + name : name;
}

// Removes the new file's hidden name; returns a sentence naming what could
// not be removed, empty when nothing was left. Only a name that still holds
// the new file is removed: in a folder that others may write, someone may
// have moved the file away (and put another of theirs at its name).
std::string TPdfFile::RemoveNewFile() {
    if (!NamesNewFile(FTemporary))
        return MovedAway(FTemporary);
    if (unlinkat(FAsked.folder.Get(), FTemporary.c_str(), 0) == 0)
        return {};
    const int error = errno;
    if (error == ENOENT)
        return MovedAway(FTemporary);
    const bool emptied = ftruncate(FFd.Get(), 0) == 0 && fsync(FFd.Get()) == 0;
    return "The file \"" + NewFilePath(FTemporary) + "\", made for the page, could not be removed (" +
           std::strerror(error) + ")" +
           (emptied ? ": it was emptied of the page; delete it." : " and still holds the page: delete it.");
}

// The new file was moved away from name by someone else, to where the program
// knows no name of it: it is emptied of the page through its descriptor, and
// the sentence returned says so. Empty when no name leads to it any more (it
// was removed): then nothing was left.
std::string TPdfFile::MovedAway(const std::string& name) {
    struct stat own{};
    if (fstat(FFd.Get(), &own) == 0 && own.st_nlink == 0)
        return {};
    const bool emptied = ftruncate(FFd.Get(), 0) == 0 && fsync(FFd.Get()) == 0;
    return "The file made for the page was moved away from \"" + NewFilePath(name) +
           "\" by someone else and could not be removed" +
           (emptied ? ": it was emptied of the page." : ", and it still holds the page.");
}

// Closes everything; the new file goes unless it was put in place. A new file
// that cannot be removed is emptied (the keys go, the name stays) and named
// in the sentence returned.
std::string TPdfFile::Discard() {
    const std::string left = !FCommitted && !FTemporary.empty() ? RemoveNewFile() : std::string();
    FTemporary.clear();
    FFd.Reset();
    FFolderSync.Reset();
    FAsked.folder.Reset();
    if (isOpen())
        QIODevice::close();
    return left;
}

} // namespace qn
