#include "print/PrintSpoolFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Exceptions.h"
#include "platform/FileSystem.h"

namespace qn {
namespace {

// A folder opened at path, the path's last part no link; -1 when it is none.
int OpenFolder(const std::string& path) {
    return open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Whether the open folder is this user's, closed to others, and in memory.
bool IsPrivateInMemory(int folder) {
    struct stat status{};
    return fstat(folder, &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == geteuid() &&
           (status.st_mode & (S_IRWXG | S_IRWXO)) == 0 && IsInMemory(folder);
}

// Whether no other user can rename or remove the folders of others in the
// open folder: it belongs to root or this user (its owner may rename
// anything in it), and it is sticky or only its owner writes it.
bool KeepsFoldersOfOthers(int folder) {
    struct stat status{};
    if (fstat(folder, &status) != 0 || (status.st_uid != 0 && status.st_uid != geteuid()))
        return false;
    return (status.st_mode & S_ISVTX) != 0 || (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// A checked folder: its parent and itself, open.
struct TMadeFolder {
    int parent = -1;
    std::string name;
    int fd = -1;
};

// A new folder of mode 0700 in the open parent at path, opened and checked to
// be private and in memory through its descriptor; nothing when that fails,
// with why in reason. The parent's descriptor passes to the result.
std::optional<TMadeFolder> MakeFolderIn(int parent, const std::string& path, std::string& reason) {
    std::string pattern = path + "/quillnest-print-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        reason = "no folder can be made in " + path + " (" + std::strerror(errno) + ")";
        close(parent);
        return std::nullopt;
    }
    TMadeFolder made{parent, pattern.substr(path.size() + 1)};
    made.fd = openat(parent, made.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (made.fd < 0 || fchmod(made.fd, S_IRWXU) != 0 || !IsPrivateInMemory(made.fd)) {
        if (made.fd >= 0)
            close(made.fd);
        unlinkat(parent, made.name.c_str(), AT_REMOVEDIR);
        close(parent);
        reason = "the folder made in " + path + " is not private and in memory";
        return std::nullopt;
    }
    return made;
}

std::optional<TMadeFolder> InRuntimeFolder(std::string& reason) {
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    if (folder == nullptr || folder[0] == '\0') {
        reason = "$XDG_RUNTIME_DIR is not set";
        return std::nullopt;
    }
    const int parent = folder[0] == '/' ? OpenFolder(folder) : -1;
    if (parent < 0 || !IsPrivateInMemory(parent)) {
        if (parent >= 0)
            close(parent);
        reason = std::string("$XDG_RUNTIME_DIR (") + folder +
                 ") is not a folder of this user's own, closed to others and in memory";
        return std::nullopt;
    }
    return MakeFolderIn(parent, folder, reason);
}

std::optional<TMadeFolder> InSharedMemory(const std::string& sharedMemory, std::string& reason) {
    const int parent = OpenFolder(sharedMemory);
    struct stat status{};
    if (parent < 0 || fstat(parent, &status) != 0 || !S_ISDIR(status.st_mode) || !IsInMemory(parent)) {
        reason = sharedMemory + " is not a folder on a memory file system";
    } else if (!KeepsFoldersOfOthers(parent)) {
        reason = sharedMemory + " lets another user replace the job's folder (it is open to others and not "
                                "sticky, or another user's)";
    } else {
        return MakeFolderIn(parent, sharedMemory, reason);
    }
    if (parent >= 0)
        close(parent);
    return std::nullopt;
}

// Removes every entry of the open folder (it holds files only).
void EmptyFolder(int folder) {
    const int listed = fcntl(folder, F_DUPFD_CLOEXEC, 0);
    DIR* entries = listed >= 0 ? fdopendir(listed) : nullptr;
    if (entries == nullptr) {
        if (listed >= 0)
            close(listed);
        return;
    }
    while (const dirent* entry = readdir(entries))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            unlinkat(folder, entry->d_name, 0);
    closedir(entries);
}

} // namespace

TPrintSpoolFolder::TPrintSpoolFolder(const std::string& sharedMemory) {
    std::string runtimeReason;
    std::string sharedReason;
    std::optional<TMadeFolder> folder = InRuntimeFolder(runtimeReason);
    std::string parentPath = folder ? std::getenv("XDG_RUNTIME_DIR") : sharedMemory;
    if (!folder)
        folder = InSharedMemory(sharedMemory, sharedReason);
    if (!folder)
        throw Exception("The wallet was not printed: there is no private folder in memory for the print job, "
                        "and the page must not be written to disk (" +
                        runtimeReason + "; " + sharedReason +
                        "). Choose \"Print to File (PDF)\" in Printer setup and save the file on removable "
                        "media instead.");
    FParent = folder->parent;
    FName = folder->name;
    FFd = folder->fd;
    FPath = QString::fromStdString(parentPath + "/" + FName);
}

// The folder is removed from its parent only while that name still stands
// for it: a folder put in its place is not this program's to delete.
TPrintSpoolFolder::~TPrintSpoolFolder() {
    EmptyFolder(FFd);
    struct stat own{};
    struct stat named{};
    if (fstat(FFd, &own) == 0 && fstatat(FParent, FName.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        SameFile(own, named))
        unlinkat(FParent, FName.c_str(), AT_REMOVEDIR);
    close(FFd);
    close(FParent);
}

} // namespace qn
