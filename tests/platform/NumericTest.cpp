#include <gtest/gtest.h>

#include "platform/Numeric.h"

namespace qn {
namespace {

TEST(Round, RoundsHalvesToEven) {
    // value, expected
    const struct {
        long double value;
        std::int64_t expected;
    } cases[] = {
        {0.5L, 0},   {1.5L, 2},    {2.5L, 2},    {3.5L, 4},   {-0.5L, 0}, {-1.5L, -2},
        {-2.5L, -2}, {2.4999L, 2}, {2.5001L, 3}, {-2.6L, -3}, {7.0L, 7},  {1e12L + 0.5L, 1000000000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Round(c.value), c.expected) << "Round(" << double(c.value) << ")";
}

TEST(Trunc, DropsTheFractionTowardZero) {
    EXPECT_EQ(Trunc(2.9L), 2);
    EXPECT_EQ(Trunc(-2.9L), -2);
    EXPECT_EQ(Trunc(0.9999L), 0);
}

TEST(MulDiv, RoundsHalfAwayFromZeroWithA64BitProduct) {
    // number, numerator, denominator, expected
    const struct {
        std::int32_t a, b, c, expected;
    } cases[] = {
        {10, 3, 4, 8},                    // 7.5 -> 8
        {5, 1, 2, 3},                     // 2.5 -> 3
        {-5, 1, 2, -3},                   // -2.5 -> -3
        {5, -1, 2, -3},                   // sign from the numerator
        {5, 1, -2, -3},                   // sign from the denominator
        {-5, -1, -2, -3},                 // all negative
        {7, 1, 3, 2},                     // 2.33 -> 2
        {8, 1, 3, 3},                     // 2.67 -> 3
        {100000, 100000, 100000, 100000}, // the product exceeds 32 bits
        {3862, 10, 1000, 39},             // 38.62 -> 39, a module edge
        {1, 1, 0, -1},                    // division by zero
        {2147483647, 2, 1, -1},           // result too large
        {-2147483647, 2, 1, -1},          // result too small
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << "MulDiv(" << c.a << ", " << c.b << ", " << c.c << ")";
}

} // namespace
} // namespace qn
