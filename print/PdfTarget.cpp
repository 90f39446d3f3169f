#include "print/PdfTarget.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace qn {
namespace {

// As many links as the system follows on one path.
constexpr int MaxLinks = 40;

const std::string LinkAdvice = "Choose the file itself, or another name, in Printer setup, then print again.";
const std::string ForeignLinkAdvice =
    "Choose the file itself, or a name in a folder of your own, in Printer setup, then print again.";

QString Decoded(const std::string& path) {
    return QFile::decodeName(path.c_str());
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
        RaiseRefused(std::strerror(EISDIR), EISDIR, PdfFileAdvice(EISDIR));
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
        RaisePdfFileError(errno, path);
    return folder;
}

// Follows the link at path (in the folder open at folder) only when neither
// it nor its folder may be changed by anyone but the program's user or root.
void RefuseUnlessFollowed(int folder, const struct statx& link, const std::string& path,
                          const std::string& folderPath) {
    const uid_t self = geteuid();
    if (link.stx_uid != self && link.stx_uid != 0)
        RaiseRefused("the link \"" + path + "\" belongs to another user (user id " +
                         std::to_string(link.stx_uid) + "), who may point it anywhere",
                     0, ForeignLinkAdvice);
    struct stat status{};
    if (fstat(folder, &status) != 0)
        RaisePdfFileError(errno, path);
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
            RaisePdfFileError(errno, path);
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
    struct statx status{}; // with the fields of a file's identity (TFileIdentity)
    bool viaLink = false;
    bool nameViaLink = false; // the name itself was a link: where nothing is found, it points to nothing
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
        end.found = statx(end.folder.Get(), part.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                          IdentityFields, &end.status) == 0;
        if (!end.found && (errno != ENOENT || !parts.empty()))
            RaisePdfFileError(errno, Joined(here, parts));
        if (end.found && S_ISLNK(end.status.stx_mode)) {
            RefuseUnlessFollowed(end.folder.Get(), end.status, here, end.where.empty() ? "/" : end.where);
            if (++links > MaxLinks)
                RaiseRefused("the link \"" + path + "\" leads round in a circle", ELOOP, LinkAdvice);
            const std::string text = ReadLink(end.folder.Get(), part, here);
            end.nameViaLink |= parts.empty();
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
        if (!S_ISDIR(end.status.stx_mode))
            RaisePdfFileError(ENOTDIR, Joined(here, parts));
        end.folder = OpenFolder(end.folder.Get(), part.c_str(), Joined(here, parts));
        end.where = here;
    }
    return end;
}

} // namespace

// The walk's end takes a page only as a regular file, or as no file where the
// name itself was no link (a link there must lead to a file; a folder link on
// the way leads a new name into its folder as it leads an existing one), in a
// folder on a file system that holds files.
TPdfTarget ResolvePdfTarget(const QString& chosen) {
    const std::string path = EncodedPath(QFileInfo(chosen).absoluteFilePath());
    TWalkEnd end = Walk(path);
    const std::string file = end.where + "/" + end.name;
    if (end.name.empty()) // the root, or a name that ends in ".."
        RaiseRefused(std::strerror(EISDIR), EISDIR, PdfFileAdvice(EISDIR));
    if (const char* kernel = KernelFileSystem(end.folder.Get()))
        RaiseRefused("\"" + file + "\" is on " + kernel +
                         ", a file system through which the kernel shows itself: it holds no files of yours",
                     0, "Choose a file on a disk or a removable medium in Printer setup, then print again.");
    if (!end.found && end.nameViaLink)
        RaiseRefused("the link \"" + path + "\" points to nothing", ENOENT, LinkAdvice);
    if (end.found)
        RefuseUnlessRegular(file, end.status.stx_mode);
    TPdfTarget target;
    target.chosen = Decoded(path);
    target.file = Decoded(file);
    target.exists = end.found;
    target.viaLink = end.viaLink;
    target.nameIsLink = end.nameViaLink;
    target.folder = std::move(end.folder);
    target.name = end.name;
    if (end.found)
        target.identity = IdentityOf(end.status);
    return target;
}

} // namespace qn
