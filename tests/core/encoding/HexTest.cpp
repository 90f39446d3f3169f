/*
 * Checks the hex codec and the pointer-offset helper through their static calls. THex::Decode must
 * accept either letter case and reject bad text with one of two exception types, and THex::Encode
 * must write upper case. A round trip over random arrays of lengths 0 to 99 must give back each
 * input. TPointerUtils::Offset must advance typed pointers, but raise on a negative count or on an
 * advance that would wrap past the top of memory.
 */
#include <gtest/gtest.h>

#include <random>

#include "core/encoding/Hex.h"
#include "core/encoding/PointerUtils.h"
#include "platform/Exceptions.h"
#include "tests/support/ExceptionMessage.h"

namespace qn {
namespace {

using test::MessageOf;

TEST(Hex, DecodesEitherCase) {
    EXPECT_EQ(THex::Decode(""), TBytes{});
    // "0a" gives 0x0A and "Ff" gives 0xFF, so case is folded per character, even within one pair.
    EXPECT_EQ(THex::Decode("0aFf"), (TBytes{0x0A, 0xFF}));
    EXPECT_EQ(THex::Decode("0123456789abcdefABCDEF"),
              (TBytes{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0xAB, 0xCD, 0xEF}));
}

TEST(Hex, EncodesUpperCase) {
    EXPECT_EQ(THex::Encode({0x00, 0x7F, 0x80, 0xFF}), "007F80FF");
    EXPECT_EQ(THex::Encode({}), "");
}

TEST(Hex, RejectsMalformedTextWithTheFirstFault) {
    // Each case gives the input text, the exact message expected, and which of the two exception
    // types must carry it.
    const struct {
        const char* text;
        const char* message;
        bool oddLength;
    } cases[] = {
        {"abc", "Text cannot be odd length abc", true},
        {"zzz", "Text cannot be odd length zzz", true}, // length is checked before the characters
        {"0g", "Invalid hex character: g", false},
        {"g0", "Invalid hex character: g", false},
        {"00 1", "Invalid hex character:  ", false},
        {"0x12", "Invalid hex character: x", false},
        {"a\xC3\xA9", "Invalid hex character: \xC3\xA9", false}, // two characters, not three bytes
        {"\xC3\xA9", "Text cannot be odd length \xC3\xA9", true},
    };
    for (const auto& c : cases) {
        // Odd length raises the argument exception and a bad character the invalid-operation one;
        // MessageOf catches only the type it is given, so the flag picks the type.
        if (c.oddLength)
            EXPECT_EQ(MessageOf<EArgumentBaseEncodingException>([&] { THex::Decode(c.text); }), c.message);
        else
            EXPECT_EQ(MessageOf<EInvalidOperationBaseEncodingException>([&] { THex::Decode(c.text); }),
                      c.message);
    }
}

TEST(Hex, RoundTripsRandomArrays) {
    // A fixed seed makes the random bytes, and so any failure, the same on every run.
    std::mt19937 generator(7);
    for (std::size_t length = 0; length < 100; ++length) {
        TBytes bytes(length);
        for (auto& b : bytes)
            b = std::uint8_t(generator());
        // Streaming the encoded text makes a failing case show which array broke.
        EXPECT_EQ(THex::Decode(THex::Encode(bytes)), bytes) << THex::Encode(bytes);
    }
}

TEST(PointerUtils, OffsetRefusesNegativeCountsAndWrapping) {
    const std::uint8_t bytes[4] = {};
    const char16_t characters[4] = {};
    EXPECT_EQ(TPointerUtils::Offset(bytes, 0), bytes);
    // An offset of the full length gives the one-past-end pointer, which must not raise.
    EXPECT_EQ(TPointerUtils::Offset(bytes, 4), bytes + 4);
    // The count is in elements, not bytes: three char16_t values match characters + 3.
    EXPECT_EQ(TPointerUtils::Offset(characters, 3), characters + 3);
    EXPECT_EQ(MessageOf<EInvalidOperationBaseEncodingException>([&] { TPointerUtils::Offset(bytes, -1); }),
              "Buffer overflow -- buffer too large?");
    EXPECT_THROW(TPointerUtils::Offset(characters, -1), EInvalidOperationBaseEncodingException);
    // An address near the top of the address space: the advance would wrap.
    const auto* nearTop = reinterpret_cast<const std::uint8_t*>(std::uintptr_t(0) - 16);
    // Only 16 bytes lie below the top, so 17 bytes wraps; for char16_t, 9 elements are 18 bytes
    // and wrap as well.
    EXPECT_THROW(TPointerUtils::Offset(nearTop, 17), EInvalidOperationBaseEncodingException);
    EXPECT_THROW(TPointerUtils::Offset(reinterpret_cast<const char16_t*>(nearTop), 9),
                 EInvalidOperationBaseEncodingException);
}

} // namespace
} // namespace qn
