#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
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

// A file known by its name is the same only where nothing tells it from the
// one asked about: another inode, or, with the birth time told on both
// sides, another birth time is another file, whatever else matches; a file
// written in place keeps its birth time and stays the same. Where either
// side lacks the birth time, a change of the change time, modification time
// or size cannot be told from another file made in its place.
TEST(FileSystem, ComparesAFileKnownByItsNameWithWhatIsThereNow) {
    TFileIdentity asked;
    asked.device = 8;
    asked.inode = 12;
    asked.birthKnown = true;
    asked.birth = {100, 1, 0};
    asked.change = asked.modification = {200, 2, 0};
    asked.size = 30;
    const auto with = [&asked](const std::function<void(TFileIdentity&)>& change) {
        TFileIdentity found = asked;
        change(found);
        return found;
    };
    const auto noBirth = [](TFileIdentity& identity) { identity.birthKnown = false; };
    const struct {
        const char* what;
        TFileIdentity asked, found;
        TSameness sameness;
    } rows[] = {
        {"the same", asked, asked, TSameness::Same},
        {"another inode", asked, with([](TFileIdentity& f) { f.inode = 13; }), TSameness::Other},
        {"another device", asked, with([](TFileIdentity& f) { f.device = 9; }), TSameness::Other},
        {"born later, with the same inode", asked, with([](TFileIdentity& f) {
             f.birth.tv_nsec = 2;
             f.change = f.modification = {300, 0, 0};
         }),
         TSameness::Other},
        {"born later, all else alike", asked, with([](TFileIdentity& f) { f.birth.tv_sec = 101; }),
         TSameness::Other},
        {"written in place", asked, with([](TFileIdentity& f) {
             f.change = f.modification = {300, 0, 0};
             f.size = 40;
         }),
         TSameness::Same},
        {"no birth time now, unchanged", asked, with(noBirth), TSameness::Same},
        {"no birth time now, changed", asked, with([&noBirth](TFileIdentity& f) {
             noBirth(f);
             f.change = {300, 0, 0};
         }),
         TSameness::OtherOrChanged},
        {"no birth time, another size", with(noBirth), with([&noBirth](TFileIdentity& f) {
             noBirth(f);
             f.size = 31;
         }),
         TSameness::OtherOrChanged},
        {"no birth time, another modification time", with(noBirth), with([&noBirth](TFileIdentity& f) {
             noBirth(f);
             f.modification.tv_nsec = 3;
         }),
         TSameness::OtherOrChanged},
        {"no birth time, another inode", with(noBirth), with([&noBirth](TFileIdentity& f) {
             noBirth(f);
             f.inode = 13;
         }),
         TSameness::Other},
    };
    for (const auto& row : rows)
        EXPECT_EQ(int(Compare(row.asked, row.found)), int(row.sameness)) << row.what;
}

} // namespace
} // namespace qn
