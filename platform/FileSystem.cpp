#include "platform/FileSystem.h"

#include <linux/magic.h>
#include <sys/vfs.h>

namespace qn {

bool SameFile(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

bool IsInMemory(int fd) {
    struct statfs fileSystem{};
    if (fstatfs(fd, &fileSystem) != 0)
        return false;
    const auto type = static_cast<unsigned long>(fileSystem.f_type);
    return type == TMPFS_MAGIC || type == RAMFS_MAGIC;
}

} // namespace qn
