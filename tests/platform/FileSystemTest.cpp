#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/FileSystem.h"
#include "tests/support/MemoryFolder.h"

namespace qn {
namespace {

// A descriptor of path (O_PATH: a folder or a file alike), closed at the end.
class TOpened {
  public:
    explicit TOpened(const std::string& path) : FFd(open(path.c_str(), O_PATH | O_CLOEXEC)) {}
    ~TOpened() {
        if (FFd >= 0)
            close(FFd);
    }
    TOpened(const TOpened&) = delete;
    TOpened& operator=(const TOpened&) = delete;
    int Fd() const { return FFd; }

  private:
    int FFd;
};

// Folders on /dev/shm (tmpfs) are in memory; the kernel's process folder
// /proc (which the tests rely on elsewhere too) is not; nor is a descriptor
// that is none.
TEST(FileSystem, TellsAFileSystemInMemoryFromOthers) {
    const test::TMemoryFolder memory;
    ASSERT_FALSE(memory.Path().empty());
    const struct {
        std::string path;
        bool inMemory;
    } rows[] = {{memory.Path(), true}, {"/proc/self", false}};
    for (const auto& row : rows) {
        const TOpened opened(row.path);
        ASSERT_GE(opened.Fd(), 0) << row.path;
        EXPECT_EQ(IsInMemory(opened.Fd()), row.inMemory) << row.path;
    }
    EXPECT_FALSE(IsInMemory(-1));
}

// A second name of a file is the same file; another file beside it is not.
TEST(FileSystem, KnowsAFileByItsIdentityNotItsName) {
    const test::TMemoryFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const int fd = open(folder.Sub("page").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_EQ(link(folder.Sub("page").c_str(), folder.Sub("second name").c_str()), 0);
    const int another = open(folder.Sub("other").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    ASSERT_GE(another, 0);
    close(another);
    struct stat page{}, secondName{}, other{};
    ASSERT_EQ(stat(folder.Sub("page").c_str(), &page), 0);
    ASSERT_EQ(stat(folder.Sub("second name").c_str(), &secondName), 0);
    ASSERT_EQ(stat(folder.Sub("other").c_str(), &other), 0);
    EXPECT_TRUE(SameFile(page, secondName));
    EXPECT_FALSE(SameFile(page, other));
}

} // namespace
} // namespace qn
