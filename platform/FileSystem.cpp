/*
 * Builds and compares identities of files from stat and statx results, and tells whether an open
 * file lies on a memory-only file system. IdentityOf fills a TFileIdentity from a statx asked for
 * IdentityFields. Compare then weighs a saved identity against a fresh one: device and inode
 * first, then birth time where both sides know it, else change time, modification time and size
 * together.
 */
#include "platform/FileSystem.h"

#include <linux/magic.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>

namespace qn {
namespace {

// statx_timestamp has no equality of its own; this one lets Compare test whole timestamps, seconds
// and nanoseconds.
bool operator==(const struct statx_timestamp& one, const struct statx_timestamp& other) {
    return one.tv_sec == other.tv_sec && one.tv_nsec == other.tv_nsec;
}

} // namespace

bool SameFile(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

TFileIdentity IdentityOf(const struct statx& status) {
    TFileIdentity identity;
    identity.device = makedev(status.stx_dev_major, status.stx_dev_minor);
    identity.inode = status.stx_ino;
    // The mask tells which fields statx filled; without STATX_BTIME, birth stays zeroed and is
    // never compared.
    identity.birthKnown = (status.stx_mask & STATX_BTIME) != 0;
    if (identity.birthKnown)
        identity.birth = status.stx_btime;
    identity.change = status.stx_ctime;
    identity.modification = status.stx_mtime;
    identity.size = status.stx_size;
    return identity;
}

TSameness Compare(const TFileIdentity& asked, const TFileIdentity& found) {
    if (asked.device != found.device || asked.inode != found.inode)
        return TSameness::Other;
    // Both births known decide alone, so a file rewritten since still counts as Same.
    if (asked.birthKnown && found.birthKnown)
        return asked.birth == found.birth ? TSameness::Same : TSameness::Other;
    const bool unchanged =
        asked.change == found.change && asked.modification == found.modification && asked.size == found.size;
    return unchanged ? TSameness::Same : TSameness::OtherOrChanged;
}

bool IsInMemory(int fd) {
    struct statfs fileSystem{};
    if (fstatfs(fd, &fileSystem) != 0)
        return false;
    const auto type = static_cast<unsigned long>(fileSystem.f_type);
    return type == TMPFS_MAGIC || type == RAMFS_MAGIC;
}

} // namespace qn
