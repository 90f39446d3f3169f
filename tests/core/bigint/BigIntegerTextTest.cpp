/*
 * Tests TBigInteger's text parsing and printing in radix 2, 8, 10 and 16. The parsing tables check
 * values, zero written with signs and leading zeros, and the exact class and message of each
 * rejection. Empty text, a bad radix and an out-of-range digit raise EFormatCryptoException; any
 * other stray character raises EConvertError, quoting a slice of the input. The printing tests
 * cover each radix, zero and the absent value, and a round-trip test parses printed text back to
 * an equal value.
 */
#include <gtest/gtest.h>

#include "core/bigint/BigInteger.h"
#include "platform/Exceptions.h"
#include "tests/core/bigint/BigIntegerTestSupport.h"

namespace qn {
namespace {

using test::Big;
using test::ExpectThrowsWithMessage;

// Every spelling of zero, signed or padded, parses to sign 0 with an empty magnitude and counts as
// initialized in every radix.
TEST(BigIntegerText, ZerosInEveryFormParseToZero) {
    for (const char* text : {"0", "000", "-0", "-000"}) {
        for (std::int32_t radix : {2, 8, 10, 16}) {
            const TBigInteger value(text, radix);
            EXPECT_EQ(value.GetSignValue(), 0) << text << " radix " << radix;
            EXPECT_TRUE(value.GetMagnitude().empty()) << text << " radix " << radix;
            EXPECT_TRUE(value.GetIsInitialized());
        }
    }
}

// Text is consumed in pieces of 16 hex digits or 19 decimal digits, as the case notes say, so
// these cases land just on and just past piece boundaries. A leading minus works with leading
// zeros.
TEST(BigIntegerText, ParsingTable) {
    struct Case {
        const char* text;
        std::int32_t radix;
        const char* decimal;
    };
    // Values by hand; the long ones from python3 int(text, radix).
    const Case cases[] = {
        {"ff", 16, "255"},
        {"FF", 16, "255"},
        {"-00ff", 16, "-255"},
        {"ffffffffffffffff", 16, "18446744073709551615"},     // one whole piece
        {"fffffffffffffffff", 16, "295147905179352825855"},   // a piece and a one-digit tail
        {"12345678901234567890", 10, "12345678901234567890"}, // a piece of 19 and a tail of 1
        {"12345678901234567890123456789012345678", 10,
         "12345678901234567890123456789012345678"}, // two pieces
        {"-101", 2, "-5"},
        {"0017", 8, "15"},
        {"-0000000000000000000000000001", 10, "-1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TBigInteger(c.text, c.radix).ToString(), c.decimal) << c.text << " radix " << c.radix;
}

// Format errors come from the length, radix and digit checks, each with its exact text. A digit
// that is valid decimal but too large for the radix, such as 9 in octal, is named in the message.
TEST(BigIntegerText, ParsingRejectsWithExactMessages) {
    struct Case {
        const char* text;
        std::int32_t radix;
        const char* message;
    };
    const Case formatErrors[] = {
        {"", 10, "Zero length BigInteger"},
        {"-", 10, "Zero length BigInteger"},
        {"", 7, "Zero length BigInteger"}, // the length is checked before the radix
        {"12", 7, "Only bases 2, 8, 10, or 16 allowed"},
        {"102", 2, "Bad Character in radix 2 string: 2"},
        {"19", 8, "Bad Character in radix 8 string: 9"},
    };
    for (const auto& c : formatErrors) {
        ExpectThrowsWithMessage<EFormatCryptoException>([&] { TBigInteger(c.text, c.radix); }, c.message);
    }
    // Other bad characters raise EConvertError, quoting the text exactly as shown, with a '$'
    // before the slices of radix-16 input. For example, 1234567890123456789-12 fills a first
    // decimal piece of 19 digits, so only the tail -12 is quoted.
    const Case conversionErrors[] = {
        {"1g", 16, "'$1g' is not a valid integer value"},
        {"+5", 10, "'+' is not a valid integer value"},
        {" 5", 10, "' ' is not a valid integer value"},
        {"1 0", 10, "'1 0' is not a valid integer value"},
        {"0x10", 16, "'$x' is not a valid integer value"},
        {"0x10", 10, "'x' is not a valid integer value"},
        {"1a", 2, "'a' is not a valid integer value"},
        {"5-", 10, "'5-' is not a valid integer value"},
        {"1$ff", 10, "'1$ff' is not a valid integer value"},
        {"12345678901234567890 ", 10, "'0 ' is not a valid integer value"},
        {"1234567890123456789-12", 10, "'-12' is not a valid integer value"},
        // A character outside ASCII is quoted whole, wherever a piece ends:
        // "\xC3\xA9" is U+00E9, "\xF0\x9F\x98\x80" U+1F600 (two UTF-16 units).
        {"12\xC3\xA9", 10, "'12\xC3\xA9' is not a valid integer value"},
        {"0\xC3\xA9", 16, "'$\xC3\xA9' is not a valid integer value"},
        {"1\xC3\xA9", 2, "'\xC3\xA9' is not a valid integer value"},
        {"7\xE2\x82\xAC", 8, "'\xE2\x82\xAC' is not a valid integer value"},
        {"123456789012345678\xC3\xA9"
         "9",
         10, "'123456789012345678\xC3\xA9' is not a valid integer value"},
        {"123456789012345678\xF0\x9F\x98\x80", 10,
         "'123456789012345678\xF0\x9F\x98\x80' is not a valid integer value"},
        {"ffffffffffffffff"
         "abcdef012345678\xF0\x9F\x98\x80"
         "1",
         16, "'$abcdef012345678\xF0\x9F\x98\x80' is not a valid integer value"},
    };
    for (const auto& c : conversionErrors) {
        ExpectThrowsWithMessage<EConvertError>([&] { TBigInteger(c.text, c.radix); }, c.message);
    }
}

// Negative values print with a leading minus and hex digits are lowercase. The binary and octal
// cases check exact digit counts across 32-bit word boundaries.
TEST(BigIntegerText, PrintingTable) {
    struct Case {
        const char* decimal;
        std::int32_t radix;
        std::string text;
    };
    const Case cases[] = {
        {"255", 16, "ff"},
        {"-255", 16, "-ff"},
        {"4294967296", 16, "100000000"},
        {"4294967297", 2, "1" + std::string(31, '0') + "1"},
        {"4294967295", 2, std::string(32, '1')},
        {"1073741824", 8, "10000000000"},
        {"9223372036854775807", 10, "9223372036854775807"},
        {"18446744073709551616", 10, "18446744073709551616"},
        {"-1000000000000000000", 10, "-1000000000000000000"},
        {"1000000000000000000000000000000000000", 10, "1000000000000000000000000000000000000"},
        {"-8", 8, "-10"},
        {"1152921504606846976", 8, "100000000000000000000"}, // 2^60: two whole groups
    };
    for (const auto& c : cases)
        EXPECT_EQ(Big(c.decimal).ToString(c.radix), c.text) << c.decimal << " radix " << c.radix;
}

// Zero prints as 0 in every radix and the absent value as Nil. A bad radix throws even for the
// absent value, so the radix is rejected whatever the value holds.
TEST(BigIntegerText, PrintingZeroAbsentAndBadRadix) {
    for (std::int32_t radix : {2, 8, 10, 16})
        EXPECT_EQ(TBigInteger::Zero().ToString(radix), "0");
    EXPECT_EQ(TBigInteger().ToString(), "Nil");
    EXPECT_EQ(TBigInteger().ToString(16), "Nil");
    ExpectThrowsWithMessage<EFormatCryptoException>([] { TBigInteger::Zero().ToString(3); },
                                                    "Only bases 2, 8, 10, 16 are allowed");
    ExpectThrowsWithMessage<EFormatCryptoException>([] { TBigInteger().ToString(3); },
                                                    "Only bases 2, 8, 10, 16 are allowed");
}

// For each value and radix, parsing what ToString printed must give back an equal value. The
// values include -1, a negative value just under 2^300 in magnitude and the secp256k1 order.
TEST(BigIntegerText, PrintedTextParsesBack) {
    const TBigInteger values[] = {
        Big("-1"),
        Big("4294967296"),
        TBigInteger::One().ShiftLeft(300).Subtract(Big("12345")).Negate(),
        TBigInteger("fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364141", 16),
    };
    for (const auto& value : values) {
        for (std::int32_t radix : {2, 8, 10, 16})
            EXPECT_EQ(TBigInteger(value.ToString(radix), radix), value)
                << value.ToString() << " radix " << radix;
    }
}

} // namespace
} // namespace qn
