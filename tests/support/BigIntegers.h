#pragma once

#include <string>

#include "core/bigint/BigInteger.h"

namespace qn::test {

// Big integers as tests write them.

// A value from decimal digits.
inline TBigInteger Big(const std::string& decimal) {
    return TBigInteger(decimal);
}

// A value from hexadecimal digits.
inline TBigInteger Hex(const std::string& hex) {
    return TBigInteger(hex, 16);
}

// 2^k.
inline TBigInteger PowerOfTwo(int k) {
    return TBigInteger::One().ShiftLeft(k);
}

// The value in lower-case hexadecimal, without leading zeros.
inline std::string HexOf(const TBigInteger& value) {
    return value.ToString(16);
}

} // namespace qn::test
