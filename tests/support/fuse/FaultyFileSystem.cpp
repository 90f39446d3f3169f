// A file system for the tests that fails the way real media do: it passes
// every operation through to a backing folder, except those its options
// break.
//
//   faulty_file_system BACKING MOUNTPOINT [--fail-folder-sync] [--no-folder-sync] [--ignore-chmod]
//                      [--refuse-chmod] [--refuse-removal] [--check-permissions]
//                      [--reuse-inode-numbers] [--move-away-before-rename]
//
// --fail-folder-sync  a sync of a folder answers EIO (as a network or FUSE
//                     file system that lost its server, or a failing medium)
// --no-folder-sync    a sync of a folder answers EOPNOTSUPP (a file system
//                     that offers none)
// --ignore-chmod      chmod succeeds and changes nothing; every file shows
//                     mode 0644 and every folder 0755, as a FAT-formatted
//                     medium mounted with umask 022 does
// --refuse-chmod      as --ignore-chmod, but chmod answers EPERM, as such a
//                     medium does for a mode it cannot hold
// --refuse-removal    unlink, rmdir and rename answer EPERM, as in a folder
//                     made append-only (chattr +a): names can be added, never
//                     taken away
// --check-permissions the kernel checks every access against the owners and
//                     modes shown (default_permissions), as on a file system
//                     shared with other users; without it anyone may do
//                     anything
// --reuse-inode-numbers a file made at the name of a file removed before it
//                     gets the removed one's inode number, as ext4 hands a
//                     freed number to the next file made; every other file
//                     shows its backing file's number
// --move-away-before-rename
//                     a rename of a hidden name (one that begins with a dot)
//                     finds it moved away first, to that name with ".moved"
//                     added, as another user may do in the instant before:
//                     the rename then answers ENOENT
//
// Like many FUSE file systems it tells no birth time (statx): a file made
// anew under a removed one's inode number differs from it only in its change
// time and in what its maker did not copy.
//
// It runs in the foreground, single-threaded, until it is unmounted.
#define FUSE_USE_VERSION 31

#include <fuse.h>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace {

int Backing = -1; // the backing folder
bool FailFolderSync = false;
bool NoFolderSync = false;
bool IgnoreChmod = false;
bool RefuseChmod = false;
bool RefuseRemoval = false;
bool CheckPermissions = false;
bool ReuseInodeNumbers = false;

// With --reuse-inode-numbers: the number shown for a backing file where it is
// not its own, and the number of the file last removed at each name, until a
// file is made there.
std::map<ino_t, ino_t> ShownInode;
std::map<std::string, ino_t> FreedInode;
bool MoveAwayBeforeRename = false;

// A path of the file system as a path relative to the backing folder.
std::string Relative(const char* path) {
    return path[1] == '\0' ? std::string(".") : std::string(path + 1);
}

int Result(int result) {
    return result < 0 ? -errno : result;
}

int GetAttr(const char* path, struct stat* status, fuse_file_info* file) {
    const int result = file != nullptr
                           ? fstat(int(file->fh), status)
                           : fstatat(Backing, Relative(path).c_str(), status, AT_SYMLINK_NOFOLLOW);
    if (result != 0)
        return -errno;
    if (const auto shown = ShownInode.find(status->st_ino); shown != ShownInode.end())
        status->st_ino = shown->second;
    if (IgnoreChmod || RefuseChmod) {
        const mode_t shown = S_ISDIR(status->st_mode) ? 0755 : S_ISREG(status->st_mode) ? 0644 : 0777;
        status->st_mode = (status->st_mode & S_IFMT) | shown;
    }
    return 0;
}

int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
            fuse_readdir_flags) {
    const int fd = openat(Backing, Relative(path).c_str(), O_RDONLY | O_DIRECTORY);
    DIR* folder = fd >= 0 ? fdopendir(fd) : nullptr;
    if (folder == nullptr)
        return -errno;
    while (const dirent* entry = readdir(folder))
        fill(buffer, entry->d_name, nullptr, 0, fuse_fill_dir_flags(0));
    closedir(folder);
    return 0;
}

int MakeDir(const char* path, mode_t mode) {
    return Result(mkdirat(Backing, Relative(path).c_str(), mode));
}

int RemoveDir(const char* path) {
    if (RefuseRemoval)
        return -EPERM;
    return Result(unlinkat(Backing, Relative(path).c_str(), AT_REMOVEDIR));
}

int Unlink(const char* path) {
    if (RefuseRemoval)
        return -EPERM;
    struct stat removed{};
    const bool known = fstatat(Backing, Relative(path).c_str(), &removed, AT_SYMLINK_NOFOLLOW) == 0;
    if (unlinkat(Backing, Relative(path).c_str(), 0) != 0)
        return -errno;
    if (ReuseInodeNumbers && known && S_ISREG(removed.st_mode) && removed.st_nlink == 1) {
        const auto shown = ShownInode.find(removed.st_ino);
        FreedInode[path] = shown != ShownInode.end() ? shown->second : removed.st_ino;
        if (shown != ShownInode.end())
            ShownInode.erase(shown);
    }
    return 0;
}

// With --move-away-before-rename, moves a hidden name away.
void MoveAwayIfHidden(const char* path) {
    const char* name = std::strrchr(path, '/');
    if (MoveAwayBeforeRename && name != nullptr && name[1] == '.')
        renameat(Backing, Relative(path).c_str(), Backing, (Relative(path) + ".moved").c_str());
}

int Rename(const char* from, const char* to, unsigned int flags) {
    if (RefuseRemoval)
        return -EPERM;
    MoveAwayIfHidden(from);
    return Result(renameat2(Backing, Relative(from).c_str(), Backing, Relative(to).c_str(), flags));
}

int Link(const char* from, const char* to) {
    return Result(linkat(Backing, Relative(from).c_str(), Backing, Relative(to).c_str(), 0));
}

int Symlink(const char* target, const char* path) {
    return Result(symlinkat(target, Backing, Relative(path).c_str()));
}

int ReadLink(const char* path, char* buffer, size_t size) {
    const ssize_t length = readlinkat(Backing, Relative(path).c_str(), buffer, size - 1);
    if (length < 0)
        return -errno;
    buffer[length] = '\0';
    return 0;
}

int Chmod(const char* path, mode_t mode, fuse_file_info*) {
    if (RefuseChmod)
        return -EPERM;
    if (IgnoreChmod)
        return 0;
    return Result(fchmodat(Backing, Relative(path).c_str(), mode, 0));
}

int Chown(const char*, uid_t, gid_t, fuse_file_info*) {
    return 0;
}

int Truncate(const char* path, off_t size, fuse_file_info* file) {
    if (file != nullptr)
        return Result(ftruncate(int(file->fh), size));
    const int fd = openat(Backing, Relative(path).c_str(), O_WRONLY);
    if (fd < 0)
        return -errno;
    const int result = Result(ftruncate(fd, size));
    close(fd);
    return result;
}

int Utimens(const char* path, const timespec times[2], fuse_file_info*) {
    return Result(utimensat(Backing, Relative(path).c_str(), times, AT_SYMLINK_NOFOLLOW));
}

int Create(const char* path, mode_t mode, fuse_file_info* file) {
    const int fd = openat(Backing, Relative(path).c_str(), file->flags & ~O_NOFOLLOW, mode);
    if (fd < 0)
        return -errno;
    file->fh = uint64_t(fd);
    struct stat made{};
    if (const auto freed = FreedInode.find(path); freed != FreedInode.end() && fstat(fd, &made) == 0) {
        ShownInode[made.st_ino] = freed->second;
        FreedInode.erase(freed);
    }
    return 0;
}

int Open(const char* path, fuse_file_info* file) {
    const int fd = openat(Backing, Relative(path).c_str(), file->flags & ~O_NOFOLLOW);
    if (fd < 0)
        return -errno;
    file->fh = uint64_t(fd);
    return 0;
}

int Read(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* file) {
    return int(Result(int(pread(int(file->fh), buffer, size, offset))));
}

int Write(const char*, const char* buffer, size_t size, off_t offset, fuse_file_info* file) {
    return int(Result(int(pwrite(int(file->fh), buffer, size, offset))));
}

int Release(const char*, fuse_file_info* file) {
    close(int(file->fh));
    return 0;
}

int Fsync(const char*, int, fuse_file_info* file) {
    return Result(fsync(int(file->fh)));
}

int FsyncDir(const char*, int, fuse_file_info*) {
    return FailFolderSync ? -EIO : NoFolderSync ? -EOPNOTSUPP : 0;
}

int StatFs(const char*, struct statvfs* status) {
    return Result(fstatvfs(Backing, status));
}

void* Init(fuse_conn_info*, fuse_config* config) {
    // The inode numbers shown are the file system's own, not libfuse's node
    // ids, which it never gives twice.
    config->use_ino = ReuseInodeNumbers;
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    Backing = open(argv[1], O_RDONLY | O_DIRECTORY);
    if (Backing < 0)
        return 2;
    for (int i = 3; i < argc; ++i) {
        FailFolderSync |= std::strcmp(argv[i], "--fail-folder-sync") == 0;
        NoFolderSync |= std::strcmp(argv[i], "--no-folder-sync") == 0;
        IgnoreChmod |= std::strcmp(argv[i], "--ignore-chmod") == 0;
        RefuseChmod |= std::strcmp(argv[i], "--refuse-chmod") == 0;
        RefuseRemoval |= std::strcmp(argv[i], "--refuse-removal") == 0;
        CheckPermissions |= std::strcmp(argv[i], "--check-permissions") == 0;
        ReuseInodeNumbers |= std::strcmp(argv[i], "--reuse-inode-numbers") == 0;
        MoveAwayBeforeRename |= std::strcmp(argv[i], "--move-away-before-rename") == 0;
    }
    fuse_operations operations{};
    operations.getattr = GetAttr;
    operations.readdir = ReadDir;
    operations.mkdir = MakeDir;
    operations.rmdir = RemoveDir;
    operations.unlink = Unlink;
    operations.rename = Rename;
    operations.symlink = Symlink;
    operations.link = Link;
    operations.readlink = ReadLink;
    operations.chmod = Chmod;
    operations.chown = Chown;
    operations.truncate = Truncate;
    operations.utimens = Utimens;
    operations.create = Create;
    operations.open = Open;
    operations.read = Read;
    operations.write = Write;
    operations.release = Release;
    operations.fsync = Fsync;
    operations.fsyncdir = FsyncDir;
    operations.statfs = StatFs;
    operations.init = Init;
    // Attributes are not cached, so every stat sees what the file system says.
    std::string options = "attr_timeout=0,entry_timeout=0,allow_other";
    if (CheckPermissions)
        options += ",default_permissions";
    std::vector<char*> arguments = {
        argv[0],       argv[2], const_cast<char*>("-f"), const_cast<char*>("-s"), const_cast<char*>("-o"),
        options.data()};
    return fuse_main(int(arguments.size()), arguments.data(), &operations, nullptr);
}
