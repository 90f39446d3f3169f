#pragma once

// Helpers shared by the sources of TBigInteger (construction, arithmetic,
// division and shifts, modular arithmetic, primality, text); not part of its
// interface. The small ones sit on the hot paths of several of those sources
// and are defined here, so that each source can inline them.

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "core/bigint/BigInteger.h"
#include "core/bigint/Magnitude.h"

namespace qn::bigint {

using TWord = TBigInteger::TWord;

inline constexpr std::uint64_t WordMask = 0xFFFFFFFFu;

// Entry i: the number of bits needed to write i.
constexpr std::array<std::uint8_t, 256> MakeBitLengthTable() {
    std::array<std::uint8_t, 256> table{};
    for (int i = 1; i < 256; ++i)
        table[i] = std::uint8_t(table[i / 2] + 1);
    return table;
}
inline constexpr std::array<std::uint8_t, 256> BitLengthTable = MakeBitLengthTable();

// Word arrays below are most significant word first, like a magnitude.

// Index of the first non-zero word from start on; length when there is none.
inline std::size_t FirstNonZero(const TWord* x, std::size_t start, std::size_t length) {
    while (start < length && x[start] == 0)
        ++start;
    return start;
}

// Compares x[xIndx..] with y[yIndx..], both taken to begin with a non-zero word.
inline int CompareMagnitudes(std::size_t xIndx, const TWord* x, std::size_t xLen, std::size_t yIndx,
                             const TWord* y, std::size_t yLen) {
    const std::ptrdiff_t d = std::ptrdiff_t(xLen - xIndx) - std::ptrdiff_t(yLen - yIndx);
    if (d != 0)
        return d < 0 ? -1 : 1;
    for (; xIndx < xLen; ++xIndx, ++yIndx) {
        if (x[xIndx] != y[yIndx])
            return x[xIndx] < y[yIndx] ? -1 : 1;
    }
    return 0;
}

// Compares two word arrays that may begin with zero words.
inline int CompareSkippingZeros(const TWord* x, std::size_t xLen, const TWord* y, std::size_t yLen) {
    return CompareMagnitudes(FirstNonZero(x, 0, xLen), x, xLen, FirstNonZero(y, 0, yLen), y, yLen);
}
inline int CompareSkippingZeros(const TMagnitude& x, const TMagnitude& y) {
    return CompareSkippingZeros(x.data(), x.size(), y.data(), y.size());
}

// In place: x := x - y, aligned at the least significant ends. The caller
// guarantees x >= y and that x has at least as many words as y.
inline void SubtractInPlace(TWord* x, std::size_t xLen, const TWord* y, std::size_t yLen) {
    std::size_t iT = xLen, iV = yLen;
    std::int64_t borrow = 0;
    while (iV > 0) {
        const std::int64_t m = std::int64_t(x[--iT]) - std::int64_t(y[--iV]) + borrow;
        x[iT] = TWord(m);
        borrow = m < 0 ? -1 : 0;
    }
    if (borrow != 0) {
        assert(iT > 0);
        while (--x[--iT] == 0xFFFFFFFFu)
            assert(iT > 0);
    }
}

// Big-endian bytes to big-endian words, leading zero bytes skipped. Secret
// words are marked before the first one is written.
TMagnitude MakeMagnitude(const std::uint8_t* bytes, std::size_t length, bool secret = false);

inline bool IsPositivePowerOfTwo(const TBigInteger& x) {
    return x.GetSignValue() > 0 && x.GetBitCount() == 1;
}

} // namespace qn::bigint
