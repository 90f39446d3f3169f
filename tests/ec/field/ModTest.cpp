#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "ec/field/InversionCounter.h"
#include "ec/field/Mod.h"
#include "ec/field/Nat.h"
#include "platform/Exceptions.h"
#include "tests/ec/field/FieldTestSupport.h"
#include "tests/ec/field/TestPrimes.h"

namespace qn {
namespace {

// Word count of a hexadecimal number of the given text length.
std::size_t WordsForHex(const std::string& hex) {
    return (hex.size() + 7) / 8;
}

TNatWords WordsFromHex(const std::string& hex, std::size_t len) {
    TNatWords words = TNat::Create(len);
    for (std::size_t i = 0; i < hex.size(); ++i) {
        const std::size_t nibble = hex.size() - 1 - i; // from the least significant digit
        const std::uint32_t digit = std::stoul(hex.substr(i, 1), nullptr, 16);
        words[nibble / 8] |= digit << (4 * (nibble % 8));
    }
    return words;
}

std::string HexFromWords(const TNatWords& words) {
    std::string hex;
    for (std::size_t i = words.size(); i-- > 0;) {
        char chunk[9];
        std::snprintf(chunk, sizeof chunk, "%08x", words[i]);
        hex += chunk;
    }
    const auto first = hex.find_first_not_of('0');
    return first == std::string::npos ? "0" : hex.substr(first);
}

TNatWords Invert(const TNatWords& p, const TNatWords& x) {
    TNatWords z = TNat::Create(p.size());
    TMod::Invert(p, x, z);
    return z;
}

// python3's pow(x, -1, p) for each "p x" line, as hexadecimal.
std::vector<std::string> PythonInverses(const std::string& lines) {
    return test::PythonLines("import sys\n"
                             "for line in sys.stdin:\n"
                             "    p, x = (int(v, 16) for v in line.split())\n"
                             "    print(format(pow(x, -1, p), 'x'))\n",
                             lines);
}

// Values to invert, each with its modulus. Python3 starts slowly, so a test
// collects all its cases and asks it once.
struct TInversionCases {
    std::vector<const test::TTestPrime*> primes;
    std::vector<TNatWords> xs;

    void Add(const test::TTestPrime& prime, TNatWords x) {
        primes.push_back(&prime);
        xs.push_back(std::move(x));
    }
};

void ExpectInversesMatchPython(const TInversionCases& cases) {
    std::string lines;
    for (std::size_t i = 0; i < cases.xs.size(); ++i)
        lines += std::string(cases.primes[i]->hex) + " " + HexFromWords(cases.xs[i]) + "\n";
    const auto expected = PythonInverses(lines);
    ASSERT_EQ(expected.size(), cases.xs.size());
    for (std::size_t i = 0; i < cases.xs.size(); ++i) {
        const char* hex = cases.primes[i]->hex;
        const TNatWords p = WordsFromHex(hex, WordsForHex(hex));
        EXPECT_EQ(HexFromWords(Invert(p, cases.xs[i])), expected[i])
            << cases.primes[i]->name << ": x = " << HexFromWords(cases.xs[i]);
    }
}

TNatWords RandomWords(std::mt19937_64& rng, std::size_t len) {
    TNatWords words = TNat::Create(len);
    for (auto& w : words)
        w = std::uint32_t(rng());
    return words;
}

TEST(TModInvert, GivesTheKnownInversesModuloTheSecp256k1Prime) {
    // Expected values are (p + 1) / 2, p - 1 and (2p + 1) / 3 for
    // p = 2^256 - 2^32 - 977, worked out with python3.
    const struct {
        const char* x;
        const char* inverse;
    } cases[] = {
        {"1", "1"},
        {"2", "7fffffffffffffffffffffffffffffffffffffffffffffffffffffff7ffffe18"},
        {"fffffffffffffffffffffffffffffffffffffffffffffffffffffffefffffc2e",
         "fffffffffffffffffffffffffffffffffffffffffffffffffffffffefffffc2e"},
        {"3", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa9fffffd75"},
    };
    const TNatWords p = WordsFromHex(test::Secp256k1P.hex, 8);
    for (const auto& c : cases)
        EXPECT_EQ(HexFromWords(Invert(p, WordsFromHex(c.x, 8))), c.inverse) << "x = " << c.x;
}

TEST(TModInvert, MatchesPythonOnRandomValuesBelowTheModulus) {
    std::mt19937_64 rng(20261214);
    TInversionCases cases;
    for (const auto& prime : test::AllTestPrimes) {
        const TNatWords p = WordsFromHex(prime.hex, WordsForHex(prime.hex));
        for (int drawn = 0; drawn < 200;) {
            TNatWords x = RandomWords(rng, p.size());
            x.back() &= p.back() | (p.back() >> 1) | (p.back() >> 2) | (p.back() >> 4) | (p.back() >> 8) |
                        (p.back() >> 16); // no bits above the modulus's top bit
            if (!TNat::IsZero(x) && TNat::Compare(x, p) < 0) {
                cases.Add(prime, x);
                ++drawn;
            }
        }
    }
    ExpectInversesMatchPython(cases);
}

TEST(TModInvert, InvertsEveryPowerOfTwoInTheWordLength) {
    // 2^k for k up to 32 len - 1 clears whole words of u before the bit shifts.
    TInversionCases cases;
    for (const auto& prime : test::AllTestPrimes) {
        const std::size_t len = WordsForHex(prime.hex);
        for (std::size_t k = 0; k < 32 * len; ++k) {
            TNatWords x = TNat::Create(len);
            x[k / 32] = std::uint32_t(1) << (k % 32);
            cases.Add(prime, x);
        }
    }
    ExpectInversesMatchPython(cases);
}

TEST(TModInvert, InvertsValuesAtOrAboveTheModulus) {
    // Random len-word values above p, where the top word leaves room for them
    // (a multiple of p is too unlikely to draw), and p + 1 for every modulus.
    std::mt19937_64 rng(7);
    TInversionCases cases;
    for (const auto& prime : test::AllTestPrimes) {
        const TNatWords p = WordsFromHex(prime.hex, WordsForHex(prime.hex));
        TNatWords pPlusOne = p;
        pPlusOne[0] += 1; // p is odd: no carry
        cases.Add(prime, pPlusOne);
        for (int draw = 0; draw < 50; ++draw) {
            TNatWords x = RandomWords(rng, p.size());
            if (TNat::Compare(x, p) > 0)
                cases.Add(prime, x);
        }
    }
    ExpectInversesMatchPython(cases);
}

TEST(TModInvert, RejectsZeroAndLeavesTheResultUnchanged) {
    const TNatWords p = WordsFromHex(test::Secp256k1P.hex, 8);
    TNatWords z(8, 0xdeadbeef);
    try {
        TMod::Invert(p, TNat::Create(8), z);
        FAIL() << "no exception for x = 0";
    } catch (const EArgumentCryptoException& e) {
        EXPECT_EQ(e.Message(), "cannot be 0, \"x\"");
    }
    EXPECT_EQ(z, TNatWords(8, 0xdeadbeef));
}

TEST(TModInvert, RaisesPromptlyWhenNoInverseExists) {
    // modulus, value: each pair shares a factor, or the modulus is even.
    const struct {
        const char* p;
        const char* x;
    } cases[] = {
        {test::Secp256k1P.hex, test::Secp256k1P.hex}, // x = p
        {"7fffffff", "fffffffe"},                     // x = 2p for the prime 2^31 - 1
        {"f", "6"},                                   // odd composite, common factor 3
        {"2d", "f"},                                  // 45 and 15
        {"ffffffffffffffffffffffff", "3"},            // 2^96 - 1 is a multiple of 3
        {"10", "3"},                                  // even modulus
        {"fffffffffffffffffffffffe", "7"},            // even modulus, odd value
    };
    for (const auto& c : cases) {
        const std::size_t len = WordsForHex(c.p);
        const auto start = std::chrono::steady_clock::now();
        TNatWords z = TNat::Create(len);
        EXPECT_THROW(TMod::Invert(WordsFromHex(c.p, len), WordsFromHex(c.x, len), z),
                     EArithmeticCryptoException)
            << "p = " << c.p << ", x = " << c.x;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << "p = " << c.p;
    }
}

TEST(TModInversionStep, StripsTrailingZerosAndHalvesTheAccumulatorModP) {
    // p = 23 in two words. u = 40 = 5 * 2^3 becomes 5; the accumulator 1 is
    // halved three times modulo 23: 1/8 = 3 (mod 23), reached as a value in
    // -23 to 22 with its carry word.
    const TNatWords p = {23, 0};
    TNatWords u = {40, 0};
    TNatWords a = {1, 0};
    std::int32_t ac = 0;
    TMod::InversionStep(p, u, 2, ac, a);
    EXPECT_EQ(u, (TNatWords{5, 0}));
    TNatWords z = TNat::Create(2);
    TMod::InversionResult(p, ac, a, z);
    EXPECT_EQ(z, (TNatWords{3, 0}));
}

TEST(TModInversionStep, ShiftsAcrossWordsWithEachNeighboursOldValue) {
    // u = 0x00000003_00000000_00000000 * 2: whole-word moves, then a bit
    // shift whose low word must take the old bits of the word above it.
    const TNatWords p = {0xfffffffb, 0, 0};
    TNatWords u = {0, 0x80000000, 0x00000001};
    TNatWords x = {0, 0, 0};
    std::int32_t xc = 0;
    TMod::InversionStep(p, u, 3, xc, x);
    EXPECT_EQ(u, (TNatWords{3, 0, 0}));
}

TEST(TModInversionResult, AddsTheModulusToANegativeAccumulator) {
    // (-1, 2^64 - 5) stands for -5; modulo 23 that is 18.
    const TNatWords p = {23, 0};
    TNatWords z = TNat::Create(2);
    TMod::InversionResult(p, -1, TNatWords{0xfffffffb, 0xffffffff}, z);
    EXPECT_EQ(z, (TNatWords{18, 0}));
    TMod::InversionResult(p, 0, TNatWords{7, 0}, z);
    EXPECT_EQ(z, (TNatWords{7, 0}));
}

TEST(TModGetTrailingZeros, CountsTheZeroBitsBelowTheLowestSetBit) {
    const struct {
        std::uint32_t word;
        int zeros;
    } cases[] = {{1, 0}, {2, 1}, {0x80000000, 31}, {0xfffffff0, 4}, {0x00010000, 16}, {0xffffffff, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(TMod::GetTrailingZeros(c.word), c.zeros) << std::hex << c.word;
}

TEST(TInversionCounter, CountsEachInversion) {
    const TNatWords p = WordsFromHex(test::Secp256k1P.hex, 8);
    const auto before = TInversionCounter::Count();
    Invert(p, WordsFromHex("5", 8));
    Invert(p, WordsFromHex("1", 8));
    EXPECT_EQ(TInversionCounter::Count() - before, 2u);
}

} // namespace
} // namespace qn
