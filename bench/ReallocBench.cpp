// A buffer grown by small appends to 4 MiB through realloc: the heap wipe's
// realloc (linked into this program as into the program itself) beside the C
// library's own, the allocator that the wipe hands its blocks on to. Two
// shapes: a buffer grown by exactly what each append adds (16 bytes a call),
// and one grown as the toolkit grows its strings (to the next power of two
// when an append does not fit).
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <bit>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t Append = 16;
constexpr std::size_t Final = std::size_t(4) << 20;

struct TAllocator {
    void* (*realloc)(void*, std::size_t);
    void (*free)(void*);
};

// The definitions in this program: the wipe's.
TAllocator Wiping() {
    return {&::realloc, &::free};
}

// The next definitions in the search order: the C library's.
TAllocator CLibrary() {
    static const TAllocator next{reinterpret_cast<void* (*)(void*, std::size_t)>(dlsym(RTLD_NEXT, "realloc")),
                                 reinterpret_cast<void (*)(void*)>(dlsym(RTLD_NEXT, "free"))};
    return next;
}

// Appends 16 bytes at a time until the buffer holds 4 MiB; capacityFor gives
// the size to ask realloc for when an append does not fit.
template <typename TCapacity>
void Grow(benchmark::State& state, TAllocator allocator, TCapacity capacityFor) {
    if (!allocator.realloc || !allocator.free) {
        state.SkipWithError("the C library's realloc was not found");
        return;
    }
    for (auto _ : state) {
        char* buffer = nullptr;
        std::size_t capacity = 0;
        for (std::size_t size = Append; size <= Final; size += Append) {
            if (size > capacity) {
                capacity = capacityFor(size);
                char* grown = static_cast<char*>(allocator.realloc(buffer, capacity));
                if (!grown) {
                    allocator.free(buffer);
                    state.SkipWithError("realloc failed");
                    return;
                }
                buffer = grown;
            }
            std::memset(buffer + size - Append, 'a', Append);
            benchmark::DoNotOptimize(buffer);
        }
        allocator.free(buffer);
    }
}

std::size_t Exactly(std::size_t size) {
    return size;
}

std::size_t PowerOfTwo(std::size_t size) {
    return std::bit_ceil(size);
}

void BM_ReallocBy16BytesTo4MiB_ours(benchmark::State& state) {
    Grow(state, Wiping(), Exactly);
}
void BM_ReallocBy16BytesTo4MiB_anchor(benchmark::State& state) {
    Grow(state, CLibrary(), Exactly);
}
void BM_ReallocToPowersOfTwoTo4MiB_ours(benchmark::State& state) {
    Grow(state, Wiping(), PowerOfTwo);
}
void BM_ReallocToPowersOfTwoTo4MiB_anchor(benchmark::State& state) {
    Grow(state, CLibrary(), PowerOfTwo);
}

} // namespace

BENCHMARK(BM_ReallocBy16BytesTo4MiB_ours)
    ->Name("BM_ReallocBy16BytesTo4MiB/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReallocBy16BytesTo4MiB_anchor)
    ->Name("BM_ReallocBy16BytesTo4MiB/anchor")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReallocToPowersOfTwoTo4MiB_ours)
    ->Name("BM_ReallocToPowersOfTwoTo4MiB/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReallocToPowersOfTwoTo4MiB_anchor)
    ->Name("BM_ReallocToPowersOfTwoTo4MiB/anchor")
    ->Unit(benchmark::kMillisecond);
