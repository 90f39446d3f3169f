#include "tests/support/MemoryFolder.h"

#include <sys/vfs.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace qn::test {
namespace {

// File system types of statfs(2).
constexpr long TmpfsMagic = 0x01021994;
constexpr long RamfsMagic = 0x858458f6;

} // namespace

bool IsInMemory(const std::string& path) {
    struct statfs fileSystem {};
    return statfs(path.c_str(), &fileSystem) == 0 &&
           (long(fileSystem.f_type) == TmpfsMagic || long(fileSystem.f_type) == RamfsMagic);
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
