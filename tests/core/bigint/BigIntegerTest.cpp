/*
 * Unit tests pin down TBigInteger's construction from two's-complement bytes, sign-and-magnitude
 * bytes and random sources, along with its byte and bit queries, comparisons, sign and single-bit
 * operations, GCD, the small-prime and window tables and its word helpers. Most tests are tables
 * of inputs and expected results walked in a loop, with the input echoed in each failure message.
 * Random tests plug in TFixedByteRandom, which logs every requested buffer size, and the
 * class-wide source is swapped through a scope object that restores the previous one. One test
 * builds values in raw storage with placement new to read what they leave behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string_view>

#include "core/bigint/BigInteger.h"
#include "platform/Exceptions.h"
#include "tests/core/bigint/BigIntegerTestSupport.h"

namespace qn {
namespace {

using test::Big;
using test::ExpectThrowsWithMessage;
using test::HexOf;

// secp256k1's group order n (SEC 2, 2.4.1).
const char* const OrderN = "fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364141";

// Each case is big-endian two's complement: a leading byte with its top bit set makes the value
// negative, so {0xFF, 0x7F} is 0xFF7F - 0x10000 = -129. Redundant sign-extension bytes, like the
// extra 0xFF bytes in the last case, leave the value unchanged.
TEST(BigInteger, SignedBytesTable) {
    struct Case {
        TBytes bytes;
        const char* expected;
    };
    // Expected values: two's complement read by hand.
    const Case cases[] = {
        {{0x00}, "0"},
        {{0xFF}, "-1"},
        {{0x80}, "-128"},
        {{0xFF, 0x7F}, "-129"},
        {{0xFF, 0x00}, "-256"},
        {{0xFF, 0xFF, 0x00, 0x00}, "-65536"},
        {{0x00, 0x80}, "128"},
        {{0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}, "4294967296"},
        {{0x80, 0x00, 0x00, 0x00, 0x00}, "-549755813888"},
        {{0xFF, 0xFF, 0xFF}, "-1"},
    };
    for (const auto& c : cases) {
        const TBigInteger value(c.bytes);
        EXPECT_EQ(value.ToString(), c.expected) << "bytes " << HexOf(c.bytes);
        EXPECT_TRUE(value.GetIsInitialized());
    }
    // Zero comes out with sign 0, and an all-zero array of any length gives an empty magnitude
    // rather than a zero word.
    EXPECT_EQ(TBigInteger(TBytes{0x00}).GetSignValue(), 0);
    EXPECT_TRUE(TBigInteger(TBytes{0x00, 0x00}).GetMagnitude().empty());
}

// ExpectThrowsWithMessage checks the exact exception class as well as the text. An empty array and
// a zero-length stretch (offset 1, length 0) share one message, and only the signs -1, 0 and 1 are
// accepted.
TEST(BigInteger, ByteConstructorsRejectWithExactMessages) {
    ExpectThrowsWithMessage<EFormatCryptoException>([] { TBigInteger(TBytes{}); }, "Zero length BigInteger");
    ExpectThrowsWithMessage<EFormatCryptoException>([] { TBigInteger(TBytes{1, 2}, 1, 0); },
                                                    "Zero length BigInteger");
    ExpectThrowsWithMessage<EFormatCryptoException>([] { TBigInteger(2, TBytes{1}); }, "Invalid Sign Value");
    ExpectThrowsWithMessage<EFormatCryptoException>([] { TBigInteger(-2, TBytes{1}); }, "Invalid Sign Value");
}

// Each stretch starts outside the three bytes, has a negative offset or length, or runs past the
// end. The INT32_MAX pairs sum past 32 bits, yet they must still raise the out-of-range exception.
TEST(BigInteger, ByteConstructorsRejectStretchesOutsideTheArray) {
    const TBytes bytes{1, 2, 3};
    const std::function<void()> misuses[] = {
        [&] { TBigInteger(bytes, 2, 2); },      [&] { TBigInteger(bytes, -1, 1); },
        [&] { TBigInteger(bytes, 0, -1); },     [&] { TBigInteger(bytes, INT32_MAX, INT32_MAX); },
        [&] { TBigInteger(1, bytes, 3, 1); },   [&] { TBigInteger(1, bytes, 1, INT32_MAX); },
        [&] { TBigInteger(-1, bytes, -5, 2); },
    };
    for (const auto& misuse : misuses)
        EXPECT_THROW(misuse(), EArgumentOutOfRangeCryptoException);
    // The valid stretches read bytes {2, 3} as 0x0203 = 515, and the single byte {3} with sign -1
    // as -3.
    EXPECT_EQ(TBigInteger(bytes, 1, 2).ToString(), "515");
    EXPECT_EQ(TBigInteger(-1, bytes, 2, 1).ToString(), "-3");
}

// A sign of 0 forces zero whatever the bytes are, and a nonzero sign over all-zero bytes still
// yields sign 0. Magnitude bytes are unsigned big-endian, so 0xFFFF reads as 65535, not -1.
TEST(BigInteger, SignAndMagnitudeBytes) {
    EXPECT_EQ(TBigInteger(0, TBytes{1, 2, 3}), TBigInteger::Zero());
    const TBigInteger zeroBytes(1, TBytes{0x00, 0x00});
    EXPECT_EQ(zeroBytes.GetSignValue(), 0);
    EXPECT_EQ(zeroBytes, TBigInteger::Zero());
    EXPECT_EQ(TBigInteger(-1, TBytes{0x01, 0x00}).ToString(), "-256");
    EXPECT_EQ(TBigInteger(1, TBytes{0xFF, 0xFF}).ToString(), "65535");
    EXPECT_EQ(TBigInteger(1, TBytes{}).GetSignValue(), 0); // length 0 gives zero, not an error
}

// Records every NextBytes call; fills with a fixed byte.
class TFixedByteRandom : public IRandom {
  public:
    explicit TFixedByteRandom(std::uint8_t fill) : FFill(fill) {}
    // The size is logged before the fill so tests can check how many bytes each call asked for.
    // The zero check requires the caller to hand over a cleared buffer.
    void NextBytes(TBytes& buf) override {
        calls.push_back(buf.size());
        for (auto& b : buf) {
            EXPECT_EQ(b, 0) << "the buffer must arrive zero-filled";
            b = FFill;
        }
    }
    double NextDouble() override { return 0; }
    std::int32_t Next() override { return 0; }
    std::int32_t Next(std::int32_t) override { return 0; }
    std::int32_t Next(std::int32_t, std::int32_t) override { return 0; }
    // One entry per NextBytes call, in call order, holding the requested buffer length.
    std::vector<std::size_t> calls;

  private:
    std::uint8_t FFill;
};

// The value is drawn in one call of ceil(bits/8) bytes, and the first byte is masked down to the
// requested width. For 9 bits, two 0xFF bytes are drawn and the first keeps only its lowest bit,
// giving 0x01FF = 511. Zero bits draws nothing.
TEST(BigInteger, RandomConstructorDrawsOnceAndMasksTheFirstByte) {
    struct Case {
        std::int32_t bits;
        std::vector<std::size_t> calls;
        const char* expected; // all drawn bytes 0xFF
    };
    const Case cases[] = {
        {0, {}, "0"},
        {1, {1}, "1"},
        {9, {2}, "511"},
        {256, {32}, "115792089237316195423570985008687907853269984665640564039457584007913129639935"},
    };
    for (const auto& c : cases) {
        TFixedByteRandom random(0xFF);
        const TBigInteger value(c.bits, random);
        EXPECT_EQ(random.calls, c.calls) << "bits " << c.bits;
        EXPECT_EQ(value.ToString(), c.expected) << "bits " << c.bits;
        EXPECT_TRUE(value.GetIsInitialized());
    }
    // An all-zero draw equals Zero, and a negative size is rejected with its exact message.
    TFixedByteRandom zeros(0x00);
    EXPECT_EQ(TBigInteger(256, zeros), TBigInteger::Zero());
    ExpectThrowsWithMessage<EArgumentCryptoException>([&] { TBigInteger(-1, zeros); },
                                                      "sizeInBits must be non-negative");
}

// The storage a value lived in, read after it let go of its words: a drawn
// (secret) value leaves none of them behind, however it lets go; an ordinary
// value with the same words leaves them, which shows that the check sees them.
TEST(BigInteger, SecretWordsAreWipedWhenReleased) {
    // Aligned raw bytes sized for exactly one TBigInteger, so the test can still read them after
    // the object in them has been destroyed or emptied.
    alignas(TBigInteger) std::array<std::uint8_t, sizeof(TBigInteger)> storage{};
    // Searches only this storage for four consecutive 0xA5 bytes, one full 32-bit word of the fill
    // pattern.
    const auto wordsLeft = [&storage] {
        const std::uint8_t word[] = {0xA5, 0xA5, 0xA5, 0xA5};
        return std::search(storage.begin(), storage.end(), std::begin(word), std::end(word)) != storage.end();
    };
    // Three ways a value can give up its words. The move case also checks that secrecy passes to
    // the new owner.
    const std::pair<const char*, std::function<void(TBigInteger&)>> releases[] = {
        {"destroyed", [](TBigInteger& value) { value.~TBigInteger(); }},
        {"moved from",
         [](TBigInteger& value) {
             const TBigInteger taker(std::move(value));
             EXPECT_TRUE(taker.IsSecret());
         }},
        {"assigned over", [](TBigInteger& value) { value = TBigInteger::One(); }},
    };
    // Each round builds a fresh drawn value from 0xA5 bytes in the same storage and confirms the
    // pattern is present before release. Its absence afterwards can therefore only come from the
    // release.
    for (const auto& [how, release] : releases) {
        TFixedByteRandom random(0xA5);
        auto* drawn = new (storage.data()) TBigInteger(256, random);
        ASSERT_TRUE(drawn->IsSecret() && TBigInteger(*drawn).IsSecret()) << "copies stay secret";
        ASSERT_TRUE(wordsLeft());
        release(*drawn);
        EXPECT_FALSE(wordsLeft()) << how;
        // The destroyed case has already run the destructor; the other two still hold a live
        // object that must be destroyed before the storage is reused.
        if (std::string_view(how) != "destroyed")
            drawn->~TBigInteger();
    }
    // The same 32 bytes of 0xA5, built from an array, are not secret and remain in the storage
    // after destruction. This shows that the search really does see leftover words.
    auto* plain = new (storage.data()) TBigInteger(1, TBytes(32, 0xA5));
    EXPECT_FALSE(plain->IsSecret());
    plain->~TBigInteger();
    EXPECT_TRUE(wordsLeft());
}

// With the class-wide source set to null, Arbitrary throws; the scope object restores the earlier
// source when the test ends. 0xAB has its top bit set, so a 256-bit draw has bit length exactly
// 256. The call log shows a single 32-byte draw, which means Arbitrary(0) requested nothing.
TEST(BigInteger, ArbitraryNeedsARandomSource) {
    const test::TRandomSourceScope source(nullptr);
    EXPECT_THROW(TBigInteger::Arbitrary(8), EInvalidOperationCryptoException);
    auto scripted = std::make_shared<TFixedByteRandom>(0xAB);
    TBigInteger::SetRandomSource(scripted);
    EXPECT_EQ(TBigInteger::Arbitrary(256).GetBitLength(), 256);
    EXPECT_EQ(TBigInteger::Arbitrary(0), TBigInteger::Zero());
    EXPECT_EQ(scripted->calls, std::vector<std::size_t>{32});
}

// ValueOf(16) shares its magnitude with the small-constant table entry. INT64_MIN has magnitude
// 2^63, stored most significant word first as {0x80000000, 0}.
TEST(BigInteger, ValueOfAndClassValues) {
    EXPECT_EQ(TBigInteger::ValueOf(16).GetMagnitude(), TBigInteger::SmallConstants()[16].GetMagnitude());
    EXPECT_EQ(TBigInteger::ValueOf(17).ToString(), "17");
    const TBigInteger most = TBigInteger::ValueOf(INT64_MIN);
    EXPECT_EQ(most.GetSignValue(), -1);
    EXPECT_EQ(most.GetMagnitude(), (TMagnitude{0x80000000u, 0}));
    EXPECT_EQ(TBigInteger::ValueOf(INT64_MAX).ToString(), "9223372036854775807");
    EXPECT_EQ(TBigInteger::ValueOf(-1).ToString(), "-1");
    for (int i = 0; i <= 16; ++i)
        EXPECT_EQ(TBigInteger::SmallConstants()[i].ToString(), std::to_string(i));
    EXPECT_EQ(TBigInteger::Zero().ToString(), "0");
    EXPECT_EQ(TBigInteger::One().ToString(), "1");
    EXPECT_EQ(TBigInteger::Two().ToString(), "2");
    EXPECT_EQ(TBigInteger::Three().ToString(), "3");
    EXPECT_EQ(TBigInteger::Ten().ToString(), "10");
    EXPECT_EQ(TBigInteger::GetThree(), TBigInteger::ValueOf(3));
}

// The tables hold the odd primes from 3 through 1289 in 64 groups: 8 in group 0, 5 each in groups
// 1 and 2, 4 each up to group 9 and 3 after that, for 8 + 10 + 28 + 162 = 208. The last group's
// product, 2115193573, still fits in a signed 32-bit int.
TEST(BigInteger, PrimeTablesHoldTheGroupedSmallPrimes) {
    const auto& lists = TBigInteger::GetPrimeLists();
    const auto& products = TBigInteger::GetPrimeProducts();
    ASSERT_EQ(lists.size(), 64u);
    ASSERT_EQ(products.size(), 64u);
    EXPECT_EQ(lists[0], (std::vector<std::int32_t>{3, 5, 7, 11, 13, 17, 19, 23}));
    EXPECT_EQ(lists[1], (std::vector<std::int32_t>{29, 31, 37, 41, 43}));
    EXPECT_EQ(lists[2], (std::vector<std::int32_t>{47, 53, 59, 61, 67}));
    EXPECT_EQ(lists[3], (std::vector<std::int32_t>{71, 73, 79, 83}));
    EXPECT_EQ(lists[63], (std::vector<std::int32_t>{1279, 1283, 1289}));
    EXPECT_EQ(products[63], 1279 * 1283 * 1289);
    std::size_t total = 0;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        total += lists[i].size();
        const std::size_t expectedSize = i == 0 ? 8 : i < 3 ? 5 : i < 10 ? 4 : 3;
        EXPECT_EQ(lists[i].size(), expectedSize) << "group " << i;
    }
    EXPECT_EQ(total, 208u);
}

// ToByteArray is minimal signed big-endian: 128 needs a leading 00 so that its top bit reads as
// positive, while -128 fits in 0x80. ToByteArrayUnsigned drops that sign byte for positive values,
// is empty for zero and matches the signed form for negative values.
TEST(BigInteger, ByteArrayLengthsAndForms) {
    struct Case {
        const char* value;
        const char* signedHex;
        const char* unsignedHex;
    };
    // Expected: two's complement by hand; 2^255 from its definition.
    const Case cases[] = {
        {"0", "00", ""},
        {"255", "00ff", "ff"},
        {"128", "0080", "80"},
        {"127", "7f", "7f"},
        {"-1", "ff", "ff"},
        {"-128", "80", "80"},
        {"-129", "ff7f", "ff7f"},
        {"-256", "ff00", "ff00"},
        {"4294967296", "0100000000", "0100000000"},
        {"-4294967296", "ff00000000", "ff00000000"},
        {"-4294967297", "feffffffff", "feffffffff"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HexOf(Big(c.value).ToByteArray()), c.signedHex) << "value " << c.value;
        EXPECT_EQ(HexOf(Big(c.value).ToByteArrayUnsigned()), c.unsignedHex) << "value " << c.value;
    }
}

// The signed length is bitLength/8 + 1 bytes. 2^247 - 1 has 247 bits and takes 31 bytes; 2^247 has
// 248 bits and needs a 32nd byte for the sign; 2^255 needs 33 bytes with a leading zero.
TEST(BigInteger, ByteArrayLengthFollowsTheBitLength) {
    const TBigInteger one = TBigInteger::One();
    EXPECT_EQ(one.ShiftLeft(247).Subtract(one).ToByteArray().size(), 31u);
    EXPECT_EQ(one.ShiftLeft(247).ToByteArray().size(), 32u);
    EXPECT_EQ(one.ShiftLeft(255).Subtract(one).ToByteArray().size(), 32u);
    const TBytes top = one.ShiftLeft(255).ToByteArray();
    ASSERT_EQ(top.size(), 33u);
    EXPECT_EQ(top[0], 0x00);
    EXPECT_EQ(top[1], 0x80);
    EXPECT_EQ(one.ShiftLeft(255).ToByteArrayUnsigned().size(), 32u);
}

// The low word 0xD0364141 read as signed is 3493216577 - 2^32 = -801750719. The hash is the first
// word 0xFFFFFFFF xor that low word xor the word count 8, which gives 801750718 ^ 8 = 801750710.
TEST(BigInteger, OrderOfSecp256k1FixedAnswers) {
    const TBigInteger n(OrderN, 16);
    // Decimal from SEC 2 / python3 int(hex, 16).
    EXPECT_EQ(n.ToString(), "115792089237316195423570985008687907852837564279074904382605163141518161494337");
    EXPECT_EQ(n.GetBitCount(), 192);
    EXPECT_EQ(n.GetBitLength(), 256);
    EXPECT_EQ(n.GetInt32Value(), -801750719);
    EXPECT_EQ(n.GetHashCode(), 801750710);
    EXPECT_EQ(n.ToString(16), OrderN);
    EXPECT_EQ(n.ToByteArray().size(), 33u);
}

// Negative values follow two's-complement definitions. Bit length ignores the sign, so -1 has
// length 0 and -128 has length 7. Bit count counts the bits that differ from the sign, so -129 (…1
// 0111 1111) has count 1. GetLowestSetBit returns -1 for zero.
TEST(BigInteger, BitQueriesTable) {
    struct Case {
        const char* value;
        std::int32_t bitLength, bitCount, lowestSetBit, hash, int32Value;
    };
    // Expected: by hand from the definitions (two's complement without the sign bit);
    // the hash is the magnitude's first and last 32-bit words xor their number,
    // complemented for a negative value.
    const Case cases[] = {
        {"0", 0, 0, -1, 0, 0},
        {"1", 1, 1, 0, 0, 1},
        {"-1", 0, 0, 0, -1, -1},
        {"-2", 1, 1, 1, -4, -2},
        {"-128", 7, 7, 7, ~(128 ^ 1), -128},
        {"-129", 8, 1, 0, ~(129 ^ 1), -129},
        {"4294967296", 33, 1, 32, 1 ^ 0 ^ 2, 0},
        {"-4294967296", 32, 32, 32, ~(1 ^ 0 ^ 2), 0},
        {"1099511627776", 41, 1, 40, 256 ^ 0 ^ 2, 0},
        {"2147483648", 32, 1, 31, std::int32_t(0x80000000u) ^ 1, INT32_MIN},
    };
    for (const auto& c : cases) {
        const TBigInteger v = Big(c.value);
        EXPECT_EQ(v.GetBitLength(), c.bitLength) << c.value;
        EXPECT_EQ(v.GetBitCount(), c.bitCount) << c.value;
        EXPECT_EQ(v.GetLowestSetBit(), c.lowestSetBit) << c.value;
        EXPECT_EQ(v.GetHashCode(), c.hash) << c.value;
        EXPECT_EQ(v.GetInt32Value(), c.int32Value) << c.value;
    }
}

// TestBit reads the unbounded two's-complement form, so -1 has every bit set far beyond its
// magnitude, while a positive value reads false above its top bit.
TEST(BigInteger, TestBitReadsTwosComplement) {
    EXPECT_TRUE(Big("-1").TestBit(100));
    EXPECT_FALSE(Big("-2").TestBit(0));
    EXPECT_TRUE(Big("-2").TestBit(1));
    EXPECT_TRUE(Big("4294967296").TestBit(32));
    EXPECT_FALSE(Big("4294967296").TestBit(31));
    EXPECT_FALSE(Big("5").TestBit(1000));
    ExpectThrowsWithMessage<EArithmeticCryptoException>([] { Big("5").TestBit(-1); },
                                                        "Bit Position must not be Negative");
}

// CompareTo returns -1, 0 or 1, and Equals agrees with a zero result. The 2^31 against 2^31 - 1
// case requires a word with its top bit set to compare as unsigned.
TEST(BigInteger, ComparisonTable) {
    struct Case {
        const char* x;
        const char* y;
        int expected;
    };
    const Case cases[] = {
        {"-5", "3", -1},
        {"3", "-5", 1},
        {"0", "0", 0},
        {"0", "-1", 1},
        {"4294967296", "4294967295", 1},
        {"2147483648", "2147483647", 1}, // words compare unsigned
        {"-2147483648", "-2147483647", -1},
        {"-4294967296", "-4294967295", -1},
        {"18446744073709551616", "18446744073709551616", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Big(c.x).CompareTo(Big(c.y)), c.expected) << c.x << " vs " << c.y;
        EXPECT_EQ(Big(c.x).Equals(Big(c.y)), c.expected == 0) << c.x << " vs " << c.y;
    }
}

// A default-constructed value is absent: Equals compares only sign and magnitude and so matches
// zero, but == returns false. Every constructed value, including zero, is initialized.
TEST(BigInteger, AbsentValueIsDistinctFromZero) {
    const TBigInteger absent;
    EXPECT_FALSE(absent.GetIsInitialized());
    EXPECT_EQ(absent.ToString(), "Nil");
    EXPECT_TRUE(absent.Equals(TBigInteger::Zero())); // same sign and magnitude
    EXPECT_FALSE(absent == TBigInteger::Zero());
    EXPECT_TRUE(TBigInteger::Zero().GetIsInitialized());
    EXPECT_TRUE(TBigInteger(TBytes{0}).GetIsInitialized());
    EXPECT_TRUE(TBigInteger("0").GetIsInitialized());
}

// Not is -x - 1, so 4294967295 maps to -4294967296, and Inc of -1 yields a true zero with sign 0.
TEST(BigInteger, SignAndSingleBitOperations) {
    struct Case {
        const char* x;
        const char* negate;
        const char* abs;
        const char* inc;
        const char* notValue;
    };
    const Case cases[] = {
        {"0", "0", "0", "1", "-1"},
        {"-1", "1", "1", "0", "0"},
        {"5", "-5", "5", "6", "-6"},
        {"-5", "5", "5", "-4", "4"},
        {"4294967295", "-4294967295", "4294967295", "4294967296", "-4294967296"},
        {"-4294967296", "4294967296", "4294967296", "-4294967295", "4294967295"},
    };
    for (const auto& c : cases) {
        const TBigInteger x = Big(c.x);
        EXPECT_EQ(x.Negate().ToString(), c.negate) << c.x;
        EXPECT_EQ(x.Abs().ToString(), c.abs) << c.x;
        EXPECT_EQ(x.Inc().ToString(), c.inc) << c.x;
        EXPECT_EQ(x.Not().ToString(), c.notValue) << c.x;
    }
    EXPECT_EQ(Big("-1").Inc().GetSignValue(), 0);
}

// Bits are addressed in two's complement. Clearing or flipping bit 1 of -5 (…1011) gives -7
// (…1001), and setting bit 64 of 2^32 + 1 adds 2^64.
TEST(BigInteger, FlipSetAndClearBitTable) {
    struct Case {
        const char* x;
        std::int32_t n;
        const char* flip;
        const char* set;
        const char* clear;
    };
    const Case cases[] = {
        {"0", 0, "1", "1", "0"},
        {"4", 3, "12", "12", "4"},
        {"4", 0, "5", "5", "4"},
        {"5", 2, "1", "5", "1"},
        {"-1", 0, "-2", "-1", "-2"},
        {"-5", 1, "-7", "-5", "-7"},
        {"4294967296", 32, "0", "4294967296", "0"},
        {"4294967296", 0, "4294967297", "4294967297", "4294967296"},
        {"4294967297", 64, "18446744078004518913", "18446744078004518913", "4294967297"},
    };
    for (const auto& c : cases) {
        const TBigInteger x = Big(c.x);
        EXPECT_EQ(x.FlipBit(c.n).ToString(), c.flip) << c.x << " bit " << c.n;
        EXPECT_EQ(x.SetBit(c.n).ToString(), c.set) << c.x << " bit " << c.n;
        EXPECT_EQ(x.ClearBit(c.n).ToString(), c.clear) << c.x << " bit " << c.n;
    }
    // A negative bit address throws in each of the three operations with the same message.
    ExpectThrowsWithMessage<EArithmeticCryptoException>([] { Big("1").FlipBit(-1); },
                                                        "Bit Address less than Zero");
    ExpectThrowsWithMessage<EArithmeticCryptoException>([] { Big("1").SetBit(-1); },
                                                        "Bit Address less than Zero");
    ExpectThrowsWithMessage<EArithmeticCryptoException>([] { Big("1").ClearBit(-1); },
                                                        "Bit Address less than Zero");
}

// The result is nonnegative even when either operand is zero or the receiver is negative, but a
// negative argument throws a modulus error.
TEST(BigInteger, GcdTable) {
    EXPECT_EQ(Big("12").Gcd(Big("18")).ToString(), "6");
    EXPECT_EQ(Big("0").Gcd(Big("-7")).ToString(), "7");
    EXPECT_EQ(Big("-7").Gcd(Big("0")).ToString(), "7");
    EXPECT_EQ(Big("-12").Gcd(Big("18")).ToString(), "6");
    ExpectThrowsWithMessage<EArithmeticCryptoException>([] { Big("12").Gcd(Big("-18")); },
                                                        "Modulus must be Positive");
}

// Entries are packed words and each list ends with -1. A single set bit at the top of a two-word
// magnitude yields one entry followed by the end marker.
TEST(BigInteger, WindowListsOfExponents) {
    EXPECT_EQ(TBigInteger::GetWindowList(TMagnitude{11}, 1), (std::vector<std::int32_t>{0x101, 3, -1}));
    EXPECT_EQ(TBigInteger::GetWindowList(TMagnitude{1}, 2), (std::vector<std::int32_t>{1, -1}));
    const auto top = TBigInteger::GetWindowList(TMagnitude{0x80000000u, 0}, 3);
    ASSERT_GE(top.size(), 2u);
    EXPECT_EQ(top[0], 0x3F01);
    EXPECT_EQ(top[1], -1);
    EXPECT_EQ(TBigInteger::PackWindowEntry(12, 1), 3 | (3 << 8));
}

// BitLen is the position of the highest set bit plus one, and 0 for 0. BitCnt counts the set bits
// in one word.
TEST(BigInteger, WordHelpers) {
    EXPECT_EQ(TBigInteger::BitLen(0), 0);
    EXPECT_EQ(TBigInteger::BitLen(1), 1);
    EXPECT_EQ(TBigInteger::BitLen(0xFF), 8);
    EXPECT_EQ(TBigInteger::BitLen(0x100), 9);
    EXPECT_EQ(TBigInteger::BitLen(0x80000000u), 32);
    EXPECT_EQ(TBigInteger::BitCnt(0xFFFFFFFFu), 32);
    EXPECT_EQ(TBigInteger::BitCnt(0x80000001u), 2);
    EXPECT_EQ(TBigInteger::CalcBitLength(-1, 0, TMagnitude{0, 128}), 7);
    EXPECT_EQ(TBigInteger::CalcBitLength(1, 1, TMagnitude{5, 128}), 8);
}

} // namespace
} // namespace qn
