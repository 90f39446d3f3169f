// Frees blocks in each way the C and C++ libraries offer, for the test that
// every block of the program's heap is wiped as it is freed. Each block holds
// a text of its own, put together only in the block: a fixed start and the
// way the block goes. One more block is kept, to show that the search finds
// such a text where it is. The probe writes each way as a line ("freed <way>"
// or "kept <way>"), then "ready", and idles until its standard input closes,
// while the test reads its memory.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "tests/app/process/probe/ProbeOutput.h"

namespace {

using qn::test::Write;

constexpr std::string_view Start = "a block of the freed block probe, ";
// Where the text starts in its block: past the first words, which an
// allocator may take for its own records of a freed block (the sanitizer's
// allocator does), so that these cannot hide a text left unwiped.
constexpr std::size_t Offset = 32;

// Lets the compiler assume that the block is read: an allocation written to
// and freed unread may be left out altogether.
void Escape(void* block) {
    __asm__ __volatile__("" : : "r"(block) : "memory");
}

// Writes the block's text (which fits) into it and names the way on output.
void* Mark(void* block, std::string_view way, std::string_view fate = "freed") {
    char* at = static_cast<char*>(block) + Offset;
    std::memset(block, '-', Offset);
    std::memcpy(at, Start.data(), Start.size());
    std::memcpy(at + Start.size(), way.data(), way.size());
    Escape(block);
    Write(std::string(fate) + " " + std::string(way) + "\n");
    return block;
}

// Grown 16 bytes at a time, a block moves now and then to one with room to
// grow, and grows into that room in place in between. The text goes into
// bytes the block grew into in place, past the size asked when it last moved;
// then the block grows on until it moves again, and is freed. Under
// AddressSanitizer, whose realloc moves every block, there is no such room.
bool GrowIntoRoomAndMoveOn() {
#ifdef __SANITIZE_ADDRESS__
    return true;
#else
    constexpr std::string_view Way = "realloc grown into its room and moved on";
    constexpr std::size_t Step = 16;
    constexpr std::size_t Text = Offset + Start.size() + Way.size();
    constexpr std::size_t Limit = std::size_t(16) << 10;
    char* block = nullptr;
    std::size_t askedAtMove = 0;
    bool marked = false;
    for (std::size_t size = Step; size <= Limit; size += Step) {
        char* grown = static_cast<char*>(std::realloc(block, size));
        if (!grown)
            break;
        const bool moved = grown != block;
        block = grown;
        if (moved && marked) {
            std::free(block);
            return true;
        }
        if (moved)
            askedAtMove = size;
        else if (!marked && size >= askedAtMove + Text) {
            Mark(block + askedAtMove, Way);
            marked = true;
        }
    }
    std::free(block);
    std::fputs(marked ? "a block grown into its room did not move on by 16 KiB\n"
                      : "no block grew into room of its own by 16 KiB\n",
               stderr);
    return false;
#endif
}

} // namespace

int main() {
    std::free(Mark(std::malloc(128), "malloc and free, 128 bytes"));
    std::free(Mark(std::malloc(1 << 20), "malloc and free, 1 MiB"));
    std::free(Mark(std::calloc(1, 128), "calloc and free"));
    std::free(Mark(std::aligned_alloc(64, 128), "aligned_alloc and free"));
    void* grown = std::realloc(Mark(std::malloc(128), "realloc to a larger block"), 1 << 16);
    Escape(grown);
    std::free(grown);
    void* shrunk = std::realloc(Mark(std::malloc(4096), "realloc to a smaller block"), 128);
    Escape(shrunk);
    std::free(shrunk);
    void* array = reallocarray(Mark(std::malloc(128), "reallocarray to a larger block"), 1024, 64);
    Escape(array);
    std::free(array);
    if (!GrowIntoRoomAndMoveOn())
        return 1;
    delete[] static_cast<char*>(Mark(new char[128], "new[] and delete[]"));
    {
        // Grown past its first buffer, which goes through delete.
        std::string text(Offset, '-');
        text += Start;
        text += "a std::string grown and destroyed";
        Write("freed a std::string grown and destroyed\n");
        text.append(4096, '.');
        Escape(text.data());
    }
    void* kept = Mark(std::malloc(128), "malloc, kept", "kept");
    qn::test::IdleUntilInputCloses();
    std::free(kept);
    return 0;
}
