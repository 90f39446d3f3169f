/*
 * Implements fixed-length word arithmetic by running a 64-bit accumulator from the least
 * significant word up. Add and Subtract hand back the final carry or borrow, and Compare scans
 * from the top word down.
 */
#include "ec/field/Nat.h"

#include <algorithm>
#include <cassert>

namespace qn {

TNatWords TNat::Create(std::size_t len) {
    return TNatWords(len, 0);
}

std::uint32_t TNat::Add(std::span<const std::uint32_t> x, std::span<const std::uint32_t> y,
                        std::span<std::uint32_t> z) {
    assert(y.size() == x.size() && z.size() == x.size());
    std::uint64_t acc = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        // Two words plus a carry of at most 1 stay below 2^33, so the sum cannot overflow;
        // 0xFFFFFFFF + 0xFFFFFFFF + 1 leaves word 0xFFFFFFFF and carry 1.
        acc += std::uint64_t(x[i]) + y[i];
        // Both inputs at index i are read before z[i] is written, which is why z may alias x or y.
        z[i] = std::uint32_t(acc);
        acc >>= 32;
    }
    return std::uint32_t(acc);
}

std::int32_t TNat::Subtract(std::span<const std::uint32_t> x, std::span<const std::uint32_t> y,
                            std::span<std::uint32_t> z) {
    assert(y.size() == x.size() && z.size() == x.size());
    std::int64_t acc = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        // With a borrow of 0 or -1 the result fits easily in 64 signed bits; 0 - 1 leaves word
        // 0xFFFFFFFF and borrow -1.
        acc += std::int64_t(x[i]) - std::int64_t(y[i]);
        z[i] = std::uint32_t(acc);
        acc >>= 32; // arithmetic: the borrow stays 0 or -1
    }
    return std::int32_t(acc);
}

int TNat::Compare(std::span<const std::uint32_t> x, std::span<const std::uint32_t> y) {
    assert(y.size() == x.size());
    // The first differing word from the top decides, since higher words outweigh all lower ones
    // together.
    for (std::size_t i = x.size(); i-- > 0;) {
        if (x[i] != y[i])
            return x[i] < y[i] ? -1 : 1;
    }
    return 0;
}

bool TNat::IsOne(std::span<const std::uint32_t> x) {
    // An empty array is not one, although IsZero counts an empty array as zero.
    return !x.empty() && x[0] == 1 &&
           std::all_of(x.begin() + 1, x.end(), [](std::uint32_t w) { return w == 0; });
}

bool TNat::IsZero(std::span<const std::uint32_t> x) {
    return std::all_of(x.begin(), x.end(), [](std::uint32_t w) { return w == 0; });
}

void TNat::Copy(std::span<const std::uint32_t> x, std::span<std::uint32_t> z) {
    assert(z.size() == x.size());
    std::copy(x.begin(), x.end(), z.begin());
}

} // namespace qn
