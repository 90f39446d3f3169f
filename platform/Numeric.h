#pragma once

#include <cstdint>

namespace qn {

// Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
std::int64_t Round(long double value);

// Drops the fraction (toward zero).
std::int64_t Trunc(long double value);

// number * numerator / denominator with a 64-bit product, rounded half away from
// zero; -1 when the denominator is 0 or the result does not fit 32 bits.
std::int32_t MulDiv(std::int32_t number, std::int32_t numerator, std::int32_t denominator);

} // namespace qn
