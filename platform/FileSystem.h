#pragma once

#include <sys/stat.h>

#include <cstdint>

namespace qn {

// Whether the two describe the same file: the same inode on the same device,
// whatever names lead to it. Exact only for files held open (an open file's
// inode number is not given to another); for a file known by its name only,
// see TFileIdentity.
bool SameFile(const struct stat& one, const struct stat& other);

// What tells a file known by its name from any file made at that name later.
// The device and inode number alone do not: a file system may give a removed
// file's inode number to the next file made (ext4 does at once). So its birth
// time is kept too where the file system tells it (statx's STATX_BTIME: ext4,
// tmpfs, btrfs, xfs), which a file made later cannot share (only one made
// within the same clock tick could, and a file cannot be made before the
// old one is gone). Where the birth time is not told (FAT, many FUSE and
// network file systems), the change time, modification time and size are
// kept instead: a file made later has a change time of its own, but so has
// the same file once it was written, renamed or its mode changed, so a
// difference there says only "another file, or this one changed".
struct TFileIdentity {
    uint64_t device = 0; // makedev(major, minor)
    uint64_t inode = 0;
    bool birthKnown = false;
    struct statx_timestamp birth{};
    struct statx_timestamp change{};
    struct statx_timestamp modification{};
    uint64_t size = 0;
};

// The fields of statx that a file's identity is made of.
constexpr unsigned IdentityFields = STATX_BASIC_STATS | STATX_BTIME;

// The identity of the file described; status must have been asked for
// IdentityFields.
TFileIdentity IdentityOf(const struct statx& status);

enum class TSameness {
    Same,           // the very file
    Other,          // another file
    OtherOrChanged, // another file, or the same one changed: the birth time is not known
};

// Compares what was at a name (asked) with what is there now (found). Never
// weaker than device and inode: a field that either side lacks is not relied
// on, and the fields that stand in for it are compared instead.
TSameness Compare(const TFileIdentity& asked, const TFileIdentity& found);

// Whether the file open at fd lies on a file system that keeps its files in
// memory only (tmpfs or ramfs), never on a disk; false when the system cannot
// say.
bool IsInMemory(int fd);

} // namespace qn
