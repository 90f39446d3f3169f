#include "app/PrintSpoolFolder.h"

#include <QDir>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "platform/Exceptions.h"

namespace qn {
namespace {

// File system types of statfs(2) that keep files in memory only.
constexpr long TmpfsMagic = 0x01021994;
constexpr long RamfsMagic = 0x858458f6;

const char* const NoMemoryFolder =
    "The wallet was not printed: this session has no private folder in memory ($XDG_RUNTIME_DIR) for the "
    "print job, and the page must not be written to disk. Choose \"Print to File (PDF)\" in Printer setup "
    "and save the file on removable media instead.";

// The user's runtime folder when it is safe for a copy of the page: a real
// folder (no link), the user's own, closed to everyone else, in memory.
std::string MemoryRuntimeFolder() {
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    if (folder == nullptr || folder[0] != '/')
        throw Exception(NoMemoryFolder);
    struct stat status {};
    struct statfs fileSystem {};
    if (lstat(folder, &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != geteuid() ||
        (status.st_mode & (S_IRWXG | S_IRWXO)) != 0 || statfs(folder, &fileSystem) != 0 ||
        (long(fileSystem.f_type) != TmpfsMagic && long(fileSystem.f_type) != RamfsMagic))
        throw Exception(NoMemoryFolder);
    return folder;
}

} // namespace

TPrintSpoolFolder::TPrintSpoolFolder() {
    std::string pattern = MemoryRuntimeFolder() + "/quillnest-print-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) // mode 0700
        throw Exception(NoMemoryFolder);
    FPath = QString::fromStdString(pattern);
    FHadTmpDir = qEnvironmentVariableIsSet("TMPDIR");
    FTmpDir = qgetenv("TMPDIR");
    qputenv("TMPDIR", FPath.toLocal8Bit());
}

TPrintSpoolFolder::~TPrintSpoolFolder() {
    if (FHadTmpDir)
        qputenv("TMPDIR", FTmpDir);
    else
        qunsetenv("TMPDIR");
    QDir(FPath).removeRecursively();
}

} // namespace qn
