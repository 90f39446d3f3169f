/*
 * Makes a private folder in memory for one print job's page, and deletes it with its contents when
 * the object goes. The constructor tries the user's runtime folder first, then the shared-memory
 * folder. Each place goes through MakeFolderIn, which makes a new folder with mkdtemp and checks
 * it. The reason each place failed is kept, so that the one exception names both. Path() gives the
 * folder until the destructor removes it.
 */
#include "app/PrintSpoolFolder.h"

#include <QDir>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "platform/Exceptions.h"

namespace qn {
namespace {

// File system types of statfs(2) that keep files in memory only.
constexpr long TmpfsMagic = 0x01021994;
constexpr long RamfsMagic = 0x858458f6;

// A statfs that fails counts as not in memory, so a path that cannot be examined never passes.
bool IsInMemory(const std::string& path) {
    struct statfs fileSystem {};
    return statfs(path.c_str(), &fileSystem) == 0 &&
           (long(fileSystem.f_type) == TmpfsMagic || long(fileSystem.f_type) == RamfsMagic);
}

// Whether path is a real folder (no link) of this user, closed to others.
bool IsPrivateFolder(const std::string& path) {
    // lstat rather than stat: a symbolic link to a folder reports as a link, so S_ISDIR rejects
    // it.
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == geteuid() &&
           (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// A new folder of mode 0700 in parent, checked to be private and in memory
// once made; nothing when mkdtemp fails, with why in reason.
std::optional<std::string> MakeFolderIn(const std::string& parent, std::string& reason) {
    std::string pattern = parent + "/quillnest-print-XXXXXX";
    // mkdtemp fills in the six X's in place, so pattern then holds the new folder's path.
    if (mkdtemp(pattern.data()) == nullptr) {
        reason = "no folder can be made in " + parent + " (" + std::strerror(errno) + ")";
        return std::nullopt;
    }
    // chmod sets exactly owner read, write and search; a folder that then fails any check is
    // removed again.
    if (chmod(pattern.c_str(), S_IRWXU) != 0 || !IsPrivateFolder(pattern) || !IsInMemory(pattern)) {
        rmdir(pattern.c_str());
        reason = "the folder made in " + parent + " is not private and in memory";
        return std::nullopt;
    }
    return pattern;
}

std::optional<std::string> InRuntimeFolder(std::string& reason) {
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    if (folder == nullptr || folder[0] == '\0') {
        reason = "$XDG_RUNTIME_DIR is not set";
        return std::nullopt;
    }
    if (folder[0] != '/' || !IsPrivateFolder(folder) || !IsInMemory(folder)) {
        reason = std::string("$XDG_RUNTIME_DIR (") + folder +
                 ") is not a folder of this user's own, closed to others and in memory";
        return std::nullopt;
    }
    return MakeFolderIn(folder, reason);
}

std::optional<std::string> InSharedMemory(const std::string& sharedMemory, std::string& reason) {
    struct stat status {};
    // Only real folder and memory are required here; MakeFolderIn checks owner and mode on the
    // folder it makes inside.
    if (lstat(sharedMemory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || !IsInMemory(sharedMemory)) {
        reason = sharedMemory + " is not a folder on a memory file system";
        return std::nullopt;
    }
    return MakeFolderIn(sharedMemory, reason);
}

} // namespace

TPrintSpoolFolder::TPrintSpoolFolder(const std::string& sharedMemory) {
    std::string runtimeReason;
    std::string sharedReason;
    std::optional<std::string> folder = InRuntimeFolder(runtimeReason);
    // sharedReason stays empty when the runtime folder served; it is read only when both places
    // fail.
    if (!folder)
        folder = InSharedMemory(sharedMemory, sharedReason);
    if (!folder)
        throw Exception("The wallet was not printed: there is no private folder in memory for the print job, "
                        "and the page must not be written to disk (" +
                        runtimeReason + "; " + sharedReason +
                        "). Choose \"Print to File (PDF)\" in Printer setup and save the file on removable "
                        "media instead.");
    FPath = QString::fromStdString(*folder);
}

TPrintSpoolFolder::~TPrintSpoolFolder() {
    QDir(FPath).removeRecursively();
}

} // namespace qn
