#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace qn {

// Overwrites size bytes at data with zeros, for memory that held key material
// and is about to be released or reused. A plain memset right before the
// memory dies is a dead store that the optimiser removes; the empty assembly
// statement takes the address and clobbers memory, so the compiler must assume
// the zeros are read and keeps them. Inline, so that wiping a few words costs
// a few stores and no call.
inline void Wipe(void* data, std::size_t size) noexcept {
    if (size == 0)
        return;
    std::memset(data, 0, size);
    __asm__ __volatile__("" : : "r"(data) : "memory");
}

// Wipes the whole storage of a byte array or a text, its spare capacity
// included (a shorter value may have been written over a longer one), and
// leaves it empty. The storage itself is kept for reuse: growing to the
// capacity never allocates.
template <typename T> void Wipe(std::vector<T>& values) noexcept {
    static_assert(std::is_trivially_copyable_v<T>, "only plain values are wiped bytewise");
    values.resize(values.capacity());
    Wipe(values.data(), values.size() * sizeof(T));
    values.clear();
}

template <typename Char> void Wipe(std::basic_string<Char>& text) noexcept {
    text.resize(text.capacity());
    Wipe(text.data(), text.size() * sizeof(Char));
    text.clear();
}

// Wipes a buffer when the scope that holds it ends, however it ends.
template <typename T> class TWipeOnExit {
  public:
    explicit TWipeOnExit(T& secret) noexcept : FSecret(secret) {}
    ~TWipeOnExit() { Wipe(FSecret); }
    TWipeOnExit(const TWipeOnExit&) = delete;
    TWipeOnExit& operator=(const TWipeOnExit&) = delete;

  private:
    T& FSecret;
};

} // namespace qn
