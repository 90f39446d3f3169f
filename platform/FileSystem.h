#pragma once

#include <sys/stat.h>

namespace qn {

// Whether the two describe the same file: the same inode on the same device,
// whatever names lead to it.
bool SameFile(const struct stat& one, const struct stat& other);

// Whether the file open at fd lies on a file system that keeps its files in
// memory only (tmpfs or ramfs), never on a disk; false when the system cannot
// say.
bool IsInMemory(int fd);

} // namespace qn
