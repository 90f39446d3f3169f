/*
 * A shared check that any IRandomGenerator's range form of NextBytes refuses a start or length
 * that is negative or runs past an 8-byte array, with an exact message for each case.
 */
#pragma once

#include <gtest/gtest.h>

#include <limits>

#include "core/random/IRandomGenerator.h"
#include "platform/Exceptions.h"
#include "tests/support/ExceptionMessage.h"

namespace qn::test {

// Every range draw outside an 8-byte array raises its message and leaves the
// array untouched.
inline void ExpectRangeDrawsOutsideTheArrayRaise(IRandomGenerator& generator) {
    // Using Max32 for both start and len gives a start + len that does not fit in 32 bits, yet the
    // expected message is still the size error.
    constexpr std::int32_t Max32 = std::numeric_limits<std::int32_t>::max();
    const struct {
        std::int32_t start, len;
        const char* message;
    } cases[] = {
        {-1, 1, "Start Offset Cannot be Negative, \"Start\""},
        {0, -1, "Length Cannot be Negative, \"Len\""},
        {6, 3, "Byte Array Too Small For Requested Offset and Length"},
        {Max32, Max32, "Byte Array Too Small For Requested Offset and Length"},
    };
    // The 0xEE fill lets the final comparison show that no refused call wrote any byte.
    TBytes bytes(8, 0xEE);
    for (const auto& c : cases)
        EXPECT_EQ(MessageOf<EArgumentCryptoException>([&] { generator.NextBytes(bytes, c.start, c.len); }),
                  c.message)
            << c.start << ", " << c.len;
    EXPECT_EQ(bytes, TBytes(8, 0xEE));
}

} // namespace qn::test
