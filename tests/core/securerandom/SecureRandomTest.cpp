/*
 * Tests TSecureRandom in two setups. In the first it wraps a TQueuedGenerator whose bytes are
 * scripted, so every integer, bounded and double draw can be traced back to its input words. In
 * the second, instances come from GetInstance or the default constructor and are compared with the
 * python digest model. The seeding tests run under ScriptedOSRandom, which records each
 * operating-system request and hands out bytes counting up from 1. A last test requires
 * TBigInteger to take its random source from a TSecureRandom.
 */
#include <gtest/gtest.h>

#include <deque>
#include <limits>
#include <sstream>

#include "core/bigint/BigInteger.h"
#include "core/encoding/Hex.h"
#include "core/securerandom/SecureRandom.h"
#include "platform/Exceptions.h"
#include "tests/core/random/ScriptedOSRandom.h"
#include "tests/core/securerandom/DigestRandomModel.h"
#include "tests/support/ExceptionMessage.h"

namespace qn {
namespace {

using test::MessageOf;

// A generator that hands out queued bytes, so each draw's input is known.
class TQueuedGenerator : public IRandomGenerator {
  public:
    explicit TQueuedGenerator(std::deque<std::uint8_t> bytes) : FBytes(std::move(bytes)) {}
    void AddSeedMaterial(const TBytes&) override {}
    void AddSeedMaterial(std::int64_t) override {}
    // A whole-array draw is a range draw from 0 over bytes.size().
    void NextBytes(TBytes& bytes) override { NextBytes(bytes, 0, std::int32_t(bytes.size())); }
    void NextBytes(TBytes& bytes, std::int32_t start, std::int32_t len) override {
        for (std::int32_t i = start; i < start + len; ++i) {
            // Asking for more bytes than were queued throws, so a case that consumes more words
            // than it scripted fails the test.
            if (FBytes.empty())
                throw std::logic_error("the test queued too few bytes");
            bytes[std::size_t(i)] = FBytes.front();
            FBytes.pop_front();
        }
    }
    // Counts the bytes not yet drawn. The bounded-draw cases compare this count with wordsLeft * 4
    // to see how many words were consumed.
    std::size_t Left() const { return FBytes.size(); }

  private:
    std::deque<std::uint8_t> FBytes;
};

// Big-endian 32-bit draws as queued bytes.
std::deque<std::uint8_t> Words(const std::vector<std::uint32_t>& words) {
    // Each word becomes four bytes, most significant first, so 0x01020304 gives 01 02 03 04.
    std::deque<std::uint8_t> bytes;
    for (const std::uint32_t word : words)
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(std::uint8_t(word >> shift));
    return bytes;
}

// generator is declared before random, so it is built first and can be handed to random's
// constructor. The test then draws through random and asks generator how many bytes are left.
struct TQueued {
    std::shared_ptr<TQueuedGenerator> generator;
    TSecureRandom random;
    explicit TQueued(const std::vector<std::uint32_t>& words)
        : generator(std::make_shared<TQueuedGenerator>(Words(words))), random(generator) {}
};

TEST(SecureRandom, IntegerDrawsReadBigEndian) {
    // Read as an int32, 0x80000001 is -2147483647. NextInt64 joins the next two words as its high
    // and low halves. Next masks 0x80000001 down to 1.
    TQueued q({0x80000001, 0x01020304, 0xFFFFFFFE, 0x80000001});
    EXPECT_EQ(q.random.NextInt32(), -2147483647);
    EXPECT_EQ(q.random.NextInt64(), std::int64_t(0x01020304FFFFFFFEll));
    EXPECT_EQ(q.random.Next(), 1); // the sign bit is masked off
}

// Traces for the cases. 0x7F000000 shifted right by 23 is 0xFE. For a bound of 10 the accepted
// draws run up to 2147483639, the top of the largest multiple of 10 below 2^31, so 0x7FFFFFFF and
// 0x7FFFFFF8 are redrawn and 21 gives 1. For 2147483647 only 0x7FFFFFFF is redrawn. For the full
// int32 span the first word is refused, and the second, 0x80000000, comes out as minValue.
TEST(SecureRandom, BoundedDrawsFollowTheirRules) {
    const struct {
        const char* rule;
        std::vector<std::uint32_t> words;
        std::int32_t minValue, maxValue; // minValue < 0 here means Next(maxValue)
        std::int32_t expected;
        std::size_t wordsLeft;
    } cases[] = {
        {"0 draws nothing", {}, -1, 0, 0, 0},
        {"1 draws nothing", {}, -1, 1, 0, 0},
        {"power of two takes the top bits of 31", {0x7F000000}, -1, 256, 0xFE, 0},
        {"a small draw is accepted", {3}, -1, 10, 3, 0},
        {"the biased tail is redrawn", {0x7FFFFFFF, 0x7FFFFFF8, 21}, -1, 10, 1, 0},
        {"the top of the accepted range", {0x7FFFFFF7}, -1, 10, 2147483639 % 10, 0},
        {"largest maxValue redraws only its last value",
         {0x7FFFFFFF, 0x7FFFFFFE},
         -1,
         2147483647,
         2147483646,
         0},
        {"equal bounds draw nothing", {}, 5, 5, 5, 0},
        {"a range adds its minimum", {17}, 10, 20, 17, 0},
        {"negative range start", {0xFFFFFFF0}, -5, 5, -5 + 0x7FFFFFF0 % 10, 0},
        {"wider than 31 bits repeats until inside",
         {0x7FFFFFFF, 0x80000000},
         std::numeric_limits<std::int32_t>::min(),
         std::numeric_limits<std::int32_t>::max(),
         std::numeric_limits<std::int32_t>::min(),
         0},
    };
    for (const auto& c : cases) {
        TQueued q(c.words);
        const std::int32_t got =
            c.minValue == -1 ? q.random.Next(c.maxValue) : q.random.Next(c.minValue, c.maxValue);
        EXPECT_EQ(got, c.expected) << c.rule;
        // wordsLeft counts words while the queue holds bytes, hence the factor of 4.
        EXPECT_EQ(q.generator->Left(), c.wordsLeft * 4) << c.rule;
    }
}

TEST(SecureRandom, BoundedDrawsRejectBadBounds) {
    TQueued q({});
    EXPECT_EQ(MessageOf<EArgumentOutOfRangeCryptoException>([&] { q.random.Next(-1); }),
              "Cannot be Negative  \"maxValue\"");
    EXPECT_EQ(MessageOf<EArgumentCryptoException>([&] { q.random.Next(6, 5); }),
              "maxValue Cannot be Less Than minValue");
}

// The two words form a 64-bit value scaled into [0, 1]. For example, {0x80000000, 0} is half of
// 2^64 and gives 0.5. Values within rounding distance of the top give exactly 1.0, so 1.0 itself
// can come out.
TEST(SecureRandom, NextDoubleCoversZeroToOneInclusive) {
    const struct {
        std::vector<std::uint32_t> words;
        double expected;
    } cases[] = {
        {{0, 0}, 0.0},
        {{0xFFFFFFFF, 0xFFFFFFFF}, 1.0},
        {{0xFFFFFFFF, 0xFFFFFC00}, 1.0}, // 2^64 - 1024 rounds up
        {{0x80000000, 0}, 0.5},
        {{0, 1}, 0x1p-64},
    };
    for (const auto& c : cases) {
        TQueued q(c.words);
        EXPECT_EQ(q.random.NextDouble(), c.expected);
    }
}

TEST(SecureRandom, RefusesAnAbsentGenerator) {
    EXPECT_THROW(TSecureRandom(nullptr), EArgumentNilCryptoException);
}

// The name must end in PRNG in any letter case, and the part before it names the digest. The
// second and third messages cover an empty digest name and an unknown one.
TEST(SecureRandom, GetInstanceNeedsThePrngSuffix) {
    EXPECT_EQ(MessageOf<EArgumentCryptoException>([] { TSecureRandom::GetInstance("Sha256"); }),
              "Unrecognised PRNG Algorithm: Sha256 \"algorithm\"");
    EXPECT_EQ(MessageOf<EArgumentCryptoException>([] { TSecureRandom::GetInstance("PRNG"); }),
              "\"Digest \"  not recognised.");
    EXPECT_EQ(MessageOf<EArgumentCryptoException>([] { TSecureRandom::GetInstance("md5prng"); }),
              "\"Digest \" MD5 not recognised.");
}

// Unseeded instances are deterministic: their first bytes are the first
// states of a fresh SHA-256 digest generator (python model).
TEST(SecureRandom, UnseededInstancesAreDeterministic) {
    // With false as the second argument, both spellings must produce the same unseeded SHA-256
    // output, so both names resolve to the same digest.
    const ISecureRandomPtr a = TSecureRandom::GetInstance("sha256PRNG", false);
    const ISecureRandomPtr b = TSecureRandom::GetInstance("SHA-256prng", false);
    TBytes fromA(40), fromB(40);
    a->NextBytes(fromA);
    b->NextBytes(fromB);
    EXPECT_EQ(fromA, fromB);
    EXPECT_EQ(THex::Encode(fromA) + "\n", test::RunDigestRandomModel("next 40\n"));
    // Next(0) and Next(1) draw nothing, so both stay in step.
    EXPECT_EQ(a->Next(0) + a->Next(1), 0);
    EXPECT_EQ(a->NextInt64(), b->NextInt64());
}

// Both forms of SetSeed add to the seed of the object's own generator, in the
// order given: the output is what the python model gives for the same material.
TEST(SecureRandom, SetSeedAddsBytesAndNumbersToTheGeneratorsSeed) {
    const ISecureRandomPtr random = TSecureRandom::GetInstance("SHA256PRNG", false);
    random->SetSeed(TBytes{0xDE, 0xAD, 0xBE, 0xEF});
    random->SetSeed(std::int64_t(-2));
    TBytes output(40);
    random->NextBytes(output);
    EXPECT_EQ(THex::Encode(output) + "\n", test::RunDigestRandomModel("bytes DEADBEEF\nint -2\nnext 40\n"));

    const ISecureRandomPtr reversed = TSecureRandom::GetInstance("SHA256PRNG", false);
    reversed->SetSeed(std::int64_t(-2));
    reversed->SetSeed(TBytes{0xDE, 0xAD, 0xBE, 0xEF});
    TBytes reversedOutput(40);
    reversed->NextBytes(reversedOutput);
    EXPECT_EQ(THex::Encode(reversedOutput) + "\n",
              test::RunDigestRandomModel("int -2\nbytes DEADBEEF\nnext 40\n"));
    // Reversing the order changes the output, because the model hashes each new piece of material
    // ahead of the previous seed.
    EXPECT_NE(output, reversedOutput);
}

using SecureRandomSeeding = test::ScriptedOSRandom;

// With the master's operating-system bytes 01..20 and a known counter, the
// first output is what the python model predicts for
// seed = H(R || H(LE64(c) || 0^32)); exactly 32 bytes come from the OS.
TEST_F(SecureRandomSeeding, CreateSeedsFromTheCounterThen32MasterBytes) {
    // The constructor is expected to take the counter value one above the value returned here, so
    // no other instance may be created in between.
    const std::int64_t counter = TSecureRandom::NextCounterValue() + 1;
    TSecureRandom random;
    EXPECT_EQ(TotalRequested(), 32u);
    TBytes output(48);
    random.NextBytes(output);

    // Builds the hex 01 through 20, the 32 bytes the scripted source hands out first.
    std::string master;
    for (int i = 1; i <= 32; ++i)
        master += THex::Encode({std::uint8_t(i)});
    const std::string expected =
        test::RunDigestRandomModel("int " + std::to_string(counter) + "\nbytes " + master + "\nnext 48\n");
    EXPECT_EQ(THex::Encode(output) + "\n", expected) << "counter " << counter;
    EXPECT_EQ(TotalRequested(), 32u) << "drawing must not touch the OS source";
}

TEST_F(SecureRandomSeeding, TwoInstancesTakeDistinctCountersAndMasterBytes) {
    TSecureRandom first, second;
    // Each construction makes exactly one request, of 32 bytes, to the operating-system source.
    EXPECT_EQ(requests, (std::vector<std::size_t>{32, 32}));
    TBytes a(32), b(32);
    first.NextBytes(a);
    second.NextBytes(b);
    EXPECT_NE(a, b);
}

// q's queue is empty, so none of these bytes come from q's own generator. The values 1, 2, 3, 4
// are the first bytes the scripted operating-system source gives in this test.
TEST_F(SecureRandomSeeding, GenerateSeedDrawsFromTheMaster) {
    TQueued q({});
    EXPECT_EQ(q.random.GenerateSeed(0), TBytes{});
    EXPECT_EQ(q.random.GenerateSeed(4), (TBytes{1, 2, 3, 4}));
    EXPECT_THROW(q.random.GenerateSeed(-1), EArgumentCryptoException);
    EXPECT_THROW(TSecureRandom::GetNextBytes(TSecureRandom::Master(), -1), EArgumentCryptoException);
}

} // namespace
} // namespace qn

namespace qn {
namespace {

TEST(SecureRandom, BigIntegersDrawFromASecureRandomSource) {
    EXPECT_TRUE(std::dynamic_pointer_cast<TSecureRandom>(TBigInteger::GetRandomSource()));
    const TBigInteger a = TBigInteger::Arbitrary(256), b = TBigInteger::Arbitrary(256);
    EXPECT_LE(a.GetBitLength(), 256);
    EXPECT_NE(a, b); // equal only with chance 2^-256
}

} // namespace
} // namespace qn
