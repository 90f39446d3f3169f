#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace qn {

// A natural number as an array of 32-bit words, least significant word first
// (the opposite order of a TBigInteger magnitude). All arrays taking part in
// one operation have the same length; the value is the number whose base-2^32
// digits are the words.
using TNatWords = std::vector<std::uint32_t>;

// Fixed-length word-array arithmetic for the field inversion. Each routine
// works over the whole length of its first array, which the others must match;
// none allocates except Create.
class TNat {
  public:
    // A new array of len words, all zero.
    static TNatWords Create(std::size_t len);

    // z := x + y; returns the carry out (0 or 1). z may alias x or y.
    static std::uint32_t Add(std::span<const std::uint32_t> x, std::span<const std::uint32_t> y,
                             std::span<std::uint32_t> z);
    // z := x - y; returns the borrow out (0 or -1). z may alias x or y.
    static std::int32_t Subtract(std::span<const std::uint32_t> x, std::span<const std::uint32_t> y,
                                 std::span<std::uint32_t> z);
    // -1, 0 or 1 as x is below, equal to or above y, words compared unsigned.
    static int Compare(std::span<const std::uint32_t> x, std::span<const std::uint32_t> y);
    static bool IsOne(std::span<const std::uint32_t> x);
    static bool IsZero(std::span<const std::uint32_t> x);
    static void Copy(std::span<const std::uint32_t> x, std::span<std::uint32_t> z);
};

} // namespace qn
