// Every block of the heap is overwritten with zeros as it is freed, whoever
// frees it: the program, the standard library or the toolkit. The toolkit
// makes copies of the texts it shows for its own work (Qt 6.8 measures a line
// edit's text on every paint through a fresh copy of it) and frees them where
// the program cannot reach them; wiped here, a key shown in a field leaves no
// copy behind in freed memory once its field lets go of it.
//
// Linked into the program, these definitions of free, realloc and
// reallocarray take the place of the C library's for every library in the
// process. Each hands the block on to the allocator that comes next in the
// search order (the C library's, or one that was preloaded), and malloc and
// the other allocating functions stay that allocator's own. realloc never
// lets that allocator resize a block (it would free what it leaves behind
// unwiped): it moves a block by allocating, copying and freeing through these,
// so that the block it leaves is wiped as well.
//
// Under AddressSanitizer, whose allocator must see every call itself, the
// same wipe runs as its free hook instead. Under ThreadSanitizer nothing here
// is built: its allocator must see every call too, and it runs the free hook
// before its realloc copies the block, so that a hook that wipes would lose
// what a block held as it moved. That build checks threads, not the wipe.
#include <dlfcn.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/Wipe.h"

#if defined(__SANITIZE_ADDRESS__)
#define QN_ADDRESS_SANITIZER 1
#elif defined(__SANITIZE_THREAD__)
#define QN_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QN_ADDRESS_SANITIZER 1
#elif __has_feature(thread_sanitizer)
#define QN_THREAD_SANITIZER 1
#endif
#endif

#if defined(QN_ADDRESS_SANITIZER)

// The sanitizer's allocator interface (its header ships with some compilers
// only).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                              void (*free_hook)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void* block);
}

namespace {

void Allocated(const volatile void*, std::size_t) {}

// Runs while the block is still allocated, before the sanitizer quarantines it.
void WipeBeforeFree(const volatile void* block) {
    if (block)
        qn::Wipe(const_cast<void*>(block), __sanitizer_get_allocated_size(block));
}

[[maybe_unused]] const int Installed = __sanitizer_install_malloc_and_free_hooks(Allocated, WipeBeforeFree);

} // namespace

#elif !defined(QN_THREAD_SANITIZER)

namespace {

using TFree = void (*)(void*);

std::atomic<TFree> NextFree{nullptr};
// Set while this thread looks the next free up: the lookup itself may free.
thread_local bool LookingUp = false;

// A block that must move to grow gets half as much room again as it had, or
// the size asked where that is more. A buffer grown by small steps then moves
// a logarithmic number of times, and all its moves together copy and wipe a
// small multiple of its final size; a caller that grows by half or more at a
// time (the toolkit's strings double) gets exactly what it asks for. The room
// is the allocator's own: it counts in malloc_usable_size and is wiped with
// the block. Where that much cannot be had, the size asked is tried alone.
void* AllocateToGrow(std::size_t size, std::size_t room) {
    if (room <= SIZE_MAX / 2 && room + room / 2 > size) {
        const int error = errno;
        if (void* roomy = malloc(room + room / 2))
            return roomy;
        errno = error;
    }
    return malloc(size);
}

} // namespace

extern "C" {

void free(void* block) noexcept {
    if (!block)
        return;
    qn::Wipe(block, malloc_usable_size(block));
    TFree next = NextFree.load(std::memory_order_acquire);
    if (!next) {
        // A block freed by the lookup itself stays allocated (wiped): there is
        // no free to hand it to yet.
        if (LookingUp)
            return;
        LookingUp = true;
        next = reinterpret_cast<TFree>(dlsym(RTLD_NEXT, "free"));
        LookingUp = false;
        if (!next)
            std::abort();
        NextFree.store(next, std::memory_order_release);
    }
    next(block);
}

// A block stays where it is while the size fits its room and is no less than
// half of it: growing into its room or shrinking a little copies nothing, and
// the bytes past the size stay in the block, to be wiped when it is freed.
// Any other size moves it (a shrink to less than half, so that the room is
// given back wiped).
void* realloc(void* block, std::size_t size) noexcept {
    if (!block)
        return malloc(size);
    if (size == 0) {
        free(block);
        return nullptr;
    }
    const std::size_t room = malloc_usable_size(block);
    if (size <= room && size >= room / 2)
        return block;
    void* moved = size > room ? AllocateToGrow(size, room) : malloc(size);
    if (!moved)
        return nullptr; // the block stays as it was, as realloc leaves it
    std::memcpy(moved, block, std::min(size, room));
    free(block);
    return moved;
}

void* reallocarray(void* block, std::size_t count, std::size_t size) noexcept {
    std::size_t total;
    if (__builtin_mul_overflow(count, size, &total)) {
        errno = ENOMEM;
        return nullptr;
    }
    return realloc(block, total);
}

} // extern "C"

#endif
