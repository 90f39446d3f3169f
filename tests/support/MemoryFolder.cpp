#include "tests/support/MemoryFolder.h"

#include <linux/magic.h>
#include <sys/vfs.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace qn::test {

// Read here by path, apart from the program's own check (platform/FileSystem),
// so that a fault there does not pass its own test.
bool IsInMemory(const std::string& path) {
    struct statfs fileSystem{};
    if (statfs(path.c_str(), &fileSystem) != 0)
        return false;
    const auto type = static_cast<unsigned long>(fileSystem.f_type);
    return type == TMPFS_MAGIC || type == RAMFS_MAGIC;
}

TMemoryFolder::TMemoryFolder(const std::string& name) {
    std::string pattern = "/dev/shm/" + name + "-XXXXXX"; // mkdtemp makes it 0700
    if (mkdtemp(pattern.data()) != nullptr)
        FPath = pattern;
}

TMemoryFolder::~TMemoryFolder() {
    if (FPath.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(FPath, ignored);
}

void UsePrivateRuntimeFolder() {
    static const TMemoryFolder folder("quillnest-runtime");
    if (folder.Path().empty())
        throw std::runtime_error("no runtime folder can be made in /dev/shm");
    setenv("XDG_RUNTIME_DIR", folder.Path().c_str(), 1);
}

} // namespace qn::test
