// An allocator that never reuses memory, preloaded into the memory test's
// probe: free does nothing and realloc always moves. Every block keeps what
// its last owner left in it, so a copy of a key that was released without
// being wiped stays in memory to be found, instead of being overwritten, or
// not, by whatever the block is reused for. Blocks are cut in turn from
// anonymous mappings that are never unmapped; the probe is short-lived.
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace {

constexpr std::size_t MinimumAlignment = 16;
constexpr std::size_t ArenaSize = std::size_t(64) << 20;

// Sits right before every block: the size asked for.
struct alignas(MinimumAlignment) THeader {
    std::size_t size;
};

std::atomic_flag Busy = ATOMIC_FLAG_INIT;
char* Next = nullptr;
char* Limit = nullptr;

void* Allocate(std::size_t size, std::size_t alignment) {
    alignment = std::max(alignment, MinimumAlignment);
    if (size > (std::size_t(1) << 46) || (alignment & (alignment - 1)) != 0) {
        errno = ENOMEM;
        return nullptr;
    }
    const std::size_t room = sizeof(THeader) + alignment + size;
    while (Busy.test_and_set(std::memory_order_acquire)) {
    }
    if (!Next || std::size_t(Limit - Next) < room) {
        const std::size_t length = std::max(ArenaSize, (room + 4095) & ~std::size_t(4095));
        void* arena = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (arena == MAP_FAILED) {
            Busy.clear(std::memory_order_release);
            errno = ENOMEM;
            return nullptr;
        }
        Next = static_cast<char*>(arena);
        Limit = Next + length;
    }
    const std::uintptr_t block =
        (std::uintptr_t(Next) + sizeof(THeader) + alignment - 1) & ~std::uintptr_t(alignment - 1);
    reinterpret_cast<THeader*>(block - sizeof(THeader))->size = size;
    Next = reinterpret_cast<char*>(block + size);
    Busy.clear(std::memory_order_release);
    return reinterpret_cast<void*>(block);
}

std::size_t SizeOf(void* block) {
    return reinterpret_cast<THeader*>(static_cast<char*>(block) - sizeof(THeader))->size;
}

} // namespace

extern "C" {

void* malloc(std::size_t size) noexcept {
    return Allocate(size, MinimumAlignment);
}

void free(void*) noexcept {}

// Fresh anonymous memory is zero and never handed out twice.
void* calloc(std::size_t count, std::size_t size) noexcept {
    if (size != 0 && count > std::size_t(-1) / size) {
        errno = ENOMEM;
        return nullptr;
    }
    return Allocate(count * size, MinimumAlignment);
}

void* realloc(void* block, std::size_t size) noexcept {
    void* moved = Allocate(size, MinimumAlignment);
    if (block && moved)
        std::memcpy(moved, block, std::min(size, SizeOf(block)));
    return moved;
}

void* memalign(std::size_t alignment, std::size_t size) noexcept {
    return Allocate(size, alignment);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    return Allocate(size, alignment);
}

int posix_memalign(void** result, std::size_t alignment, std::size_t size) noexcept {
    void* block = Allocate(size, alignment);
    if (!block)
        return ENOMEM;
    *result = block;
    return 0;
}

void* valloc(std::size_t size) noexcept {
    return Allocate(size, 4096);
}

void* pvalloc(std::size_t size) noexcept {
    return Allocate((size + 4095) & ~std::size_t(4095), 4096);
}

std::size_t malloc_usable_size(void* block) noexcept {
    return block ? SizeOf(block) : 0;
}

} // extern "C"
