// The heap wipe's realloc, linked into this program as into the program
// itself, keeps the C library's promises: a block holds what it held through
// every move and every growth in place, a failure leaves it as it was, and a
// buffer grown by small steps moves a logarithmic number of times. Under
// the sanitizers their own realloc runs instead, and these are skipped.
#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>

namespace qn {
namespace {

// The byte written at each position of a block, so that a byte copied to
// the wrong place or lost shows.
unsigned char ByteAt(std::size_t position) {
    return static_cast<unsigned char>(position * 131 + position / 251 + 7);
}

void Fill(void* block, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i)
        static_cast<unsigned char*>(block)[i] = ByteAt(i);
}

// The first of the block's size bytes that is not its own, or size.
std::size_t FirstWrongByte(const void* block, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i)
        if (static_cast<const unsigned char*>(block)[i] != ByteAt(i))
            return i;
    return size;
}

class WipeOnFree : public testing::Test {
  protected:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        GTEST_SKIP() << "the sanitizer's realloc runs in this build, not the wipe's";
#endif
    }
};

// Grown from nothing 16 bytes at a time to 1 MiB, a block keeps its bytes
// whenever it moves (between moves it grows in place, and nothing else can
// write to it); shrunk by turns to three quarters (in place) and to a third
// (moved), it keeps the bytes that still fit. Size zero frees it.
TEST_F(WipeOnFree, ReallocKeepsWhatABlockHoldsAndMovesItRarely) {
    constexpr std::size_t Step = 16, Final = std::size_t(1) << 20;
    void* block = nullptr;
    std::size_t moves = 0;
    for (std::size_t size = Step; size <= Final; size += Step) {
        void* grown = std::realloc(block, size);
        ASSERT_NE(grown, nullptr) << size;
        if (grown != block) {
            ++moves;
            ASSERT_EQ(FirstWrongByte(grown, size - Step), size - Step) << "moved to grow to " << size;
        }
        block = grown;
        Fill(block, size - Step, size);
    }
    ASSERT_EQ(FirstWrongByte(block, Final), Final);
    EXPECT_LE(moves, 40u) << "grown " << Final / Step << " times by " << Step << " bytes";
    std::size_t turn = 0;
    for (std::size_t size = Final; size >= Step; size = turn++ % 2 ? size / 3 : size - size / 4) {
        block = std::realloc(block, size);
        ASSERT_NE(block, nullptr) << size;
        ASSERT_EQ(FirstWrongByte(block, size), size) << "shrunk to " << size;
    }
    EXPECT_EQ(std::realloc(block, 0), nullptr);
}

// realloc and reallocarray called where the compiler cannot see them: it
// would take every call for the end of the block passed (a failed call leaves
// it to its caller, one in place returns it) and warn of each later use, and
// of sizes it knows to be too large.
void* (*const volatile Realloc)(void*, std::size_t) = &std::realloc;
void* (*const volatile ReallocArray)(void*, std::size_t, std::size_t) = &reallocarray;

// A size that cannot be had, or a count whose product overflows, fails with
// ENOMEM and leaves the block as it was, still the caller's; an aligned block
// resized within its room keeps its place and so its alignment.
TEST_F(WipeOnFree, AFailedReallocLeavesTheBlockAndAnAlignedOneStays) {
    constexpr std::size_t Size = 1000, Alignment = 256;
    void* block = std::aligned_alloc(Alignment, Size);
    ASSERT_NE(block, nullptr);
    Fill(block, 0, Size);
    errno = 0;
    EXPECT_EQ(Realloc(block, std::size_t(PTRDIFF_MAX) + 1), nullptr);
    EXPECT_EQ(errno, ENOMEM);
    errno = 0;
    EXPECT_EQ(ReallocArray(block, SIZE_MAX / 2 + 1, 2), nullptr);
    EXPECT_EQ(errno, ENOMEM);
    ASSERT_EQ(FirstWrongByte(block, Size), Size);
    for (const std::size_t size : {malloc_usable_size(block), Size * 3 / 4})
        EXPECT_EQ(Realloc(block, size), block) << size;
    void* array = ReallocArray(block, 2 * Size, 2);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(FirstWrongByte(array, Size * 3 / 4), Size * 3 / 4);
    EXPECT_GE(malloc_usable_size(array), 4 * Size);
    std::free(array);
}

// The process's address space now, in bytes.
std::size_t AddressSpace() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    return pages * std::size_t(sysconf(_SC_PAGESIZE));
}

// Under a limit of the address space that leaves room for the size asked but
// not for room to grow beyond it, a block still grows, to the size asked.
TEST_F(WipeOnFree, ReallocGrowsWhereNoRoomToGrowCanBeHad) {
    constexpr std::size_t Size = std::size_t(16) << 20;
    void* block = std::malloc(Size);
    ASSERT_NE(block, nullptr);
    Fill(block, 0, Size);
    rlimit previous{}, limited{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &previous), 0);
    limited = {AddressSpace() + Size + Size / 4, previous.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_AS, &limited), 0);
    const std::size_t beyondRoom = malloc_usable_size(block) + 1;
    void* grown = std::realloc(block, beyondRoom);
    const std::size_t room = grown ? malloc_usable_size(grown) : 0;
    ASSERT_EQ(setrlimit(RLIMIT_AS, &previous), 0);
    ASSERT_NE(grown, nullptr) << "a block of " << beyondRoom << " bytes fits the limit";
    EXPECT_LT(room, Size + Size / 4) << "the block got room that the limit leaves no space for";
    EXPECT_EQ(FirstWrongByte(grown, Size), Size);
    std::free(grown);
}

} // namespace
} // namespace qn
