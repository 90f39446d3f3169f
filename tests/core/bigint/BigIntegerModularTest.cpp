#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "core/bigint/BigInteger.h"
#include "core/random/Random.h"
#include "platform/Exceptions.h"
#include "tests/core/bigint/BigIntegerTestSupport.h"

namespace qn {
namespace {

using test::Big;
using test::ExpectThrowsWithMessage;
using test::Hex;
using test::PowerOfTwo;

// SEC 2, 2.4.1: secp256k1's field prime p and group order n.
const char* const FieldP = "fffffffffffffffffffffffffffffffffffffffffffffffffffffffefffffc2f";
const char* const OrderN = "fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364141";

// A deterministic class random source for the primality tests.
class BigIntegerPrimality : public testing::Test {
  private:
    test::TRandomSourceScope FSource{std::make_shared<TRandom>(20261214)};
};

// A generator that serves scripted byte arrays and Next() values first, then
// draws from a seeded fallback; it counts its NextBytes calls.
class TScriptedRandom : public IRandom {
  public:
    std::deque<TBytes> bytes;
    std::deque<std::int32_t> nexts;
    std::deque<std::int32_t> boundedNexts;
    int nextBytesCalls = 0;
    TBytes constantBytesTail; // when set, every unscripted draw is zeros ending in these bytes

    void NextBytes(TBytes& buf) override {
        ++nextBytesCalls;
        if (!bytes.empty()) {
            EXPECT_EQ(bytes.front().size(), buf.size());
            buf = bytes.front();
            bytes.pop_front();
        } else if (!constantBytesTail.empty()) {
            std::fill(buf.begin(), buf.end(), 0);
            std::copy(constantBytesTail.begin(), constantBytesTail.end(),
                      buf.end() - constantBytesTail.size());
        } else {
            FFallback.NextBytes(buf);
        }
    }
    double NextDouble() override { return FFallback.NextDouble(); }
    std::int32_t Next() override {
        EXPECT_FALSE(nexts.empty()) << "an unscripted Next()";
        if (nexts.empty())
            return 0;
        const std::int32_t value = nexts.front();
        nexts.pop_front();
        return value;
    }
    std::int32_t Next(std::int32_t) override {
        EXPECT_FALSE(boundedNexts.empty()) << "an unscripted Next(max)";
        if (boundedNexts.empty())
            return 0;
        const std::int32_t value = boundedNexts.front();
        boundedNexts.pop_front();
        return value;
    }
    std::int32_t Next(std::int32_t minValue, std::int32_t) override { return minValue; }

  private:
    TRandom FFallback{77};
};

TEST(BigIntegerModular, ModPowTable) {
    struct Case {
        const char* x;
        const char* e;
        const char* m;
        const char* expected;
    };
    // Small powers by hand.
    const Case cases[] = {
        {"3", "5", "7", "5"},  // Montgomery
        {"3", "5", "8", "3"},  // Barrett
        {"-3", "2", "7", "2"}, // negative receiver
        {"0", "0", "7", "1"},  // e zero: one, even for a zero receiver
        {"12", "0", "5", "1"}, //
        {"12", "9", "1", "0"}, // modulus one
        {"0", "5", "7", "0"},  //
        {"3", "-1", "7", "5"}, // negative exponent: the inverse
        {"3", "-2", "7", "4"}, //
        {"14", "5", "7", "0"}, // a multiple of m, odd m
        {"16", "3", "8", "0"}, // a multiple of m, even m
        {"2", "1", "7", "2"},  //
        {"-9", "1", "8", "7"}, //
        {"123456789", "65537", "4294967291",
         "3923696565"}, // one-word modulus with no spare bits; python3 pow
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Big(c.x).ModPow(Big(c.e), Big(c.m)).ToString(), c.expected)
            << c.x << "^" << c.e << " mod " << c.m;
    }
}

TEST(BigIntegerModular, ModPowRejectsWithExactMessages) {
    ExpectThrowsWithMessage<EArithmeticCryptoException>([] { Big("3").ModPow(Big("0"), Big("0")); },
                                                        "Modulus must be Positive");
    ExpectThrowsWithMessage<EArithmeticCryptoException>([] { Big("3").ModPow(Big("2"), Big("-7")); },
                                                        "Modulus must be Positive");
    ExpectThrowsWithMessage<EArithmeticCryptoException>([] { Big("2").ModPow(Big("-1"), Big("4")); },
                                                        "Numbers not Relatively Prime.");
    // Zero has no inverse, so a negative power of it raises rather than giving 0.
    ExpectThrowsWithMessage<EArithmeticCryptoException>([] { Big("0").ModPow(Big("-1"), Big("7")); },
                                                        "Numbers not Relatively Prime.");
    ExpectThrowsWithMessage<EArithmeticCryptoException>([] { Big("14").ModPow(Big("-3"), Big("7")); },
                                                        "Numbers not Relatively Prime.");
}

TEST(BigIntegerModular, WindowedPowersOfExponentOneGiveTheBase) {
    const TBigInteger p = Hex(FieldP), b = Hex("123456789abcdef0fedcba9876543210");
    EXPECT_EQ(TBigInteger::ModPowMontgomery(b, TBigInteger::One(), p, true), b);
    EXPECT_EQ(TBigInteger::ModPowMontgomery(b, TBigInteger::One(), p, false), b);
    EXPECT_EQ(TBigInteger::ModPowBarrett(b, TBigInteger::One(), p.Add(TBigInteger::One())), b);
    EXPECT_EQ(TBigInteger::ModPowMontgomery(Big("5"), TBigInteger::One(), Big("7"), true).ToString(), "5");
    EXPECT_EQ(TBigInteger::ModPowBarrett(Big("5"), TBigInteger::One(), Big("8")).ToString(), "5");
    // Exponents 2 and 3 take the squared base as their start.
    EXPECT_EQ(TBigInteger::ModPowMontgomery(Big("5"), Big("2"), Big("7"), true).ToString(), "4");
    EXPECT_EQ(TBigInteger::ModPowBarrett(Big("5"), Big("3"), Big("8")).ToString(), "5");
}

TEST(BigIntegerModular, MontgomeryFormWithoutConversion) {
    // Without conversion the result is b^e R^(1-e) mod m; with R = 2^32 for a
    // one-word modulus. Reference: python3 pow.
    const TBigInteger m = Big("1000003"), b = Big("12345");
    const TBigInteger r = PowerOfTwo(32).Mod(m);
    const TBigInteger expected = b.ModPow(Big("5"), m).Multiply(r.ModInverse(m).ModPow(Big("4"), m)).Mod(m);
    EXPECT_EQ(TBigInteger::ModPowMontgomery(b, Big("5"), m, false), expected);
}

TEST(BigIntegerModular, WindowWidthGrowsWithTheExponent) {
    struct Case {
        std::int32_t bits, extraBits;
    };
    const Case cases[] = {{1, 0}, {7, 0}, {8, 1}, {25, 1}, {26, 2}, {256, 4}, {4609, 6}, {4610, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(TBigInteger::WindowExtraBits(c.bits), c.extraBits) << c.bits << " bits";
}

TEST(BigIntegerModular, ModInverseTable) {
    struct Case {
        const char* x;
        const char* m;
        const char* expected;
    };
    // By hand; (2^71 + 1) / 3 is the inverse of 3 modulo 2^70 (3 (2^71 + 1) / 3 = 2 2^70 + 1).
    const Case cases[] = {
        {"3", "8", "3"},
        {"3", "1180591620717411303424", "787061080478274202283"},
        {"-3", "7", "2"},
        {"3", "7", "5"},
        {"7", "1", "0"},
        {"-1", "18446744073709551616", "18446744073709551615"},
        {"-3", "18446744073709551616", "6148914691236517205"},
        {"10", "7", "5"},
        {"5", "340282366920938463463374607431768211456",
         "272225893536750770770699685945414569165"}, // python3 pow(5, -1, 2**128)
    };
    for (const auto& c : cases)
        EXPECT_EQ(Big(c.x).ModInverse(Big(c.m)).ToString(), c.expected) << c.x << "^-1 mod " << c.m;
}

TEST(BigIntegerModular, ModInverseRejectsWithExactMessages) {
    const std::function<void()> notCoprime[] = {
        [] { Big("6").ModInverse(Big("9")); }, [] { Big("4").ModInverse(Big("8")); },
        [] { Big("2").ModInverse(Big("1")); }, // an even receiver fails for modulus one too
        [] { Big("0").ModInverse(Big("7")); }, [] { Big("14").ModInverse(Big("7")); },
    };
    for (const auto& action : notCoprime)
        ExpectThrowsWithMessage<EArithmeticCryptoException>(action, "Numbers not Relatively Prime.");
    ExpectThrowsWithMessage<EArithmeticCryptoException>([] { Big("3").ModInverse(Big("0")); },
                                                        "Modulus must be Positive");
    ExpectThrowsWithMessage<EArithmeticCryptoException>([] { Big("3").ModInverse(Big("-7")); },
                                                        "Modulus must be Positive");
}

TEST_F(BigIntegerPrimality, KnownPrimesAndComposites) {
    struct Case {
        TBigInteger value;
        bool prime;
    };
    // 3825123056546413051 is a strong pseudoprime to the bases 2 to 23
    // (OEIS A014233); 561 is a Carmichael number; 2^32 + 1 = 641 x 6700417;
    // 2^64 + 1 = 274177 x 67280421310721.
    const Case cases[] = {
        {Hex(FieldP), true},
        {Hex(OrderN), true},
        {PowerOfTwo(127).Subtract(TBigInteger::One()), true},
        {Big("65537"), true},
        {Big("1291"), true}, // the first prime above the trial-division list
        {Big("1289"), true},
        {Big("3825123056546413051"), false},
        {PowerOfTwo(32).Add(TBigInteger::One()), false},
        {PowerOfTwo(64).Add(TBigInteger::One()), false},
        {Big("561"), false},
        {Big("1661"), false}, // 11 x 151
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.IsProbablePrime(100), c.prime) << c.value.ToString();
}

TEST_F(BigIntegerPrimality, SmallValuesAndCertainty) {
    EXPECT_TRUE(Big("4").IsProbablePrime(0));
    EXPECT_TRUE(Big("4").IsProbablePrime(-5));
    for (const char* prime : {"2", "3", "-7", "5", "23", "29"})
        EXPECT_TRUE(Big(prime).IsProbablePrime(10)) << prime;
    for (const char* composite : {"0", "1", "-1", "4", "9", "-9", "25", "1000"})
        EXPECT_FALSE(Big(composite).IsProbablePrime(10)) << composite;
}

TEST_F(BigIntegerPrimality, RabinMillerCalledDirectlyOnSmallOrEvenValues) {
    TRandom random(5);
    EXPECT_FALSE(Big("1").RabinMillerTest(10, random));
    EXPECT_TRUE(Big("3").RabinMillerTest(10, random));
    EXPECT_TRUE(Big("2").RabinMillerTest(10, random));
    EXPECT_FALSE(Big("4").RabinMillerTest(10, random));
    EXPECT_FALSE(Big("0").RabinMillerTest(10, random));
    EXPECT_TRUE(Big("9").RabinMillerTest(0, random)); // certainty below 1
    EXPECT_FALSE(Big("9").RabinMillerTest(10, random));
    EXPECT_TRUE(Big("65537").RabinMillerTest(10, random)); // n - 1 = 2^16: the exponent r is 1
}

TEST_F(BigIntegerPrimality, RabinMillerIterationCounts) {
    struct Case {
        TBigInteger n;
        std::int32_t certainty;
        bool randomlySelected;
        int iterations;
    };
    // 2^2203 - 1 is a Mersenne prime.
    const TBigInteger m2203 = PowerOfTwo(2203).Subtract(TBigInteger::One());
    const Case cases[] = {
        {Big("65537"), 1, false, 1},
        {Big("65537"), 2, false, 1},
        {Big("65537"), 3, false, 2},
        {Big("65537"), 100, false, 50},
        {Hex(FieldP), 100, true, 16},
        {Hex(FieldP), 80, true, 16},
        {Hex(FieldP), 10, true, 5},
        {m2203, 100, true, 4},
        {PowerOfTwo(521).Subtract(TBigInteger::One()), 100, true, 8},
        {Big("65537"), 100, true, 50},
    };
    for (const auto& c : cases) {
        TScriptedRandom witnesses;
        witnesses.constantBytesTail = {2}; // the witness 2 every time: one draw per iteration
        EXPECT_TRUE(c.n.RabinMillerTest(c.certainty, witnesses, c.randomlySelected));
        EXPECT_EQ(witnesses.nextBytesCalls, c.iterations)
            << c.n.GetBitLength() << " bits, certainty " << c.certainty << ", randomly selected "
            << c.randomlySelected;
    }
}

TEST_F(BigIntegerPrimality, NextProbablePrimeTable) {
    struct Case {
        TBigInteger x;
        TBigInteger expected;
    };
    // 2^64 + 13 and 2^256 + 297 are the next primes above their powers of two
    // (checked with openssl prime on every odd value between).
    const Case cases[] = {
        {Big("0"), Big("2")},
        {Big("1"), Big("2")},
        {Big("2"), Big("3")},
        {Big("13"), Big("17")},
        {Big("14"), Big("17")},
        {Big("1289"), Big("1291")},
        {PowerOfTwo(64), PowerOfTwo(64).Add(Big("13"))},
        {PowerOfTwo(256), PowerOfTwo(256).Add(Big("297"))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.x.NextProbablePrime(), c.expected) << c.x.ToString();
    ExpectThrowsWithMessage<EArithmeticCryptoException>([] { Big("-1").NextProbablePrime(); },
                                                        "Cannot be Called on Value < 0");
}

TEST_F(BigIntegerPrimality, PrimalityWithoutARandomSourceRaises) {
    TBigInteger::SetRandomSource(nullptr);
    EXPECT_THROW(Hex(FieldP).IsProbablePrime(100), EInvalidOperationCryptoException);
    EXPECT_THROW(PowerOfTwo(64).NextProbablePrime(), EInvalidOperationCryptoException);
    // Trial division settles these without drawing.
    EXPECT_TRUE(Big("23").IsProbablePrime(100));
    EXPECT_FALSE(Big("1001").IsProbablePrime(100));
}

TEST(BigIntegerPrimeConstructor, TwoBitsGiveTwoOrThreeWithoutATest) {
    TScriptedRandom random;
    random.boundedNexts = {0, 1};
    EXPECT_EQ(TBigInteger(2, 100, random).ToString(), "2");
    EXPECT_EQ(TBigInteger(2, 100, random).ToString(), "3");
    EXPECT_EQ(random.nextBytesCalls, 0);
    ExpectThrowsWithMessage<EArithmeticCryptoException>([&] { TBigInteger(1, 100, random); },
                                                        "bitLength < 2");
}

TEST(BigIntegerPrimeConstructor, BelowCertaintyOneTakesTheFirstCandidate) {
    TScriptedRandom random;
    random.bytes = {{0x12, 0x34, 0x56}}; // 20 bits: top nibble masked, bit 19 and bit 0 set
    const TBigInteger value(20, 0, random);
    EXPECT_EQ(value.ToString(16), "a3457");
    EXPECT_EQ(value.GetBitLength(), 20);
}

TEST(BigIntegerPrimeConstructor, RetriesByXoringTheMiddleWord) {
    // The candidate a54dca18 2530bb1d 6d13 (80 bits) is divisible by 3; XOR of
    // its middle word with 1035 gives the prime a54dca18213bbb1d6d13
    // (780625431393102624288019; python3 deterministic Miller-Rabin, bases up to 41).
    TScriptedRandom random;
    random.bytes = {{0xa5, 0x4d, 0xca, 0x18, 0x25, 0x30, 0xbb, 0x1d, 0x6d, 0x13}};
    random.nexts = {1035};
    const TBigInteger value(80, 100, random);
    EXPECT_EQ(value.ToString(), "780625431393102624288019");
    EXPECT_TRUE(random.nexts.empty());
}

TEST(BigIntegerPrimeConstructor, DrawsAgainWhenEveryRetryFails) {
    // First candidate b5f6cd1f61226ae15339 (top bit and low bit forced) is a
    // multiple of 5 and its retry b5f6cd1f511b6ae15339 a multiple of 3; the next
    // draw gives the prime cdee4af2b34f430a0735 (972480854653876321257269;
    // python3 deterministic Miller-Rabin).
    TScriptedRandom random;
    random.bytes = {{0x35, 0xf6, 0xcd, 0x1f, 0x61, 0x22, 0x6a, 0xe1, 0x53, 0x38},
                    {0x4d, 0xee, 0x4a, 0xf2, 0xb3, 0x4f, 0x43, 0x0a, 0x07, 0x34}};
    random.nexts = {12345};
    const TBigInteger value(80, 100, random);
    EXPECT_EQ(value.ToString(), "972480854653876321257269");
    EXPECT_TRUE(random.bytes.empty());
    EXPECT_TRUE(random.nexts.empty());
}

TEST(BigIntegerPrimeConstructor, GivesOddProbablePrimesOfTheExactLength) {
    TRandom random(31337);
    for (std::int32_t bits : {3, 4, 17, 32, 33, 64, 65, 160, 256}) {
        const TBigInteger prime(bits, 50, random);
        EXPECT_EQ(prime.GetBitLength(), bits);
        EXPECT_TRUE(prime.TestBit(0)) << prime.ToString();
        EXPECT_TRUE(prime.RabinMillerTest(50, random)) << prime.ToString();
    }
    EXPECT_EQ(TBigInteger::ProbablePrime(128, random).GetBitLength(), 128);
}

} // namespace
} // namespace qn
