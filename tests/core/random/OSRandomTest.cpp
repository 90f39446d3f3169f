/*
 * Tests the operating system's random source TOSRandom and the generators built on it, partly
 * against the real source and partly through the ScriptedOSRandom fixture. As used here, the
 * fixture serves set or counting bytes, records each request size, and can be made to fail with a
 * chosen error number. Failures must surface on each layer as EAccessCryptoException with fixed
 * messages, including in TOSRandomNumberGenerator, TCryptoApiRandomGenerator and TSecureRandom
 * construction. Name lookup in TRandomNumberGenerator::CreateRNG and the PCG generator's reference
 * output are checked too.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <limits>

#include "core/random/CryptoApiRandomGenerator.h"
#include "core/random/OSRandom.h"
#include "core/random/OSRandomNumberGenerator.h"
#include "core/random/PCGRandomNumberGenerator.h"
#include "core/random/RandomNumberGenerator.h"
#include "core/securerandom/SecureRandom.h"
#include "platform/Exceptions.h"
#include "tests/core/random/RandomRangeChecks.h"
#include "tests/core/random/ScriptedOSRandom.h"
#include "tests/support/ExceptionMessage.h"

namespace qn {
namespace {

using test::MessageOf;

// The exact messages for a missing source and for one that fails while in use.
const char* const NotAvailable = "The operating system's random source (getrandom) is not available.";
const char* const FailedWhileUsing = "The operating system's random source failed: Input/output error";

TEST(OSRandom, RealSourceFillsArraysWithFreshBytes) {
    // The real source must report 1 (available); binding nullptr later makes it report -1.
    ASSERT_EQ(TOSRandom::Availability(), 1);
    TBytes first(64), second(64);
    TOSRandom::GetBytes(first);
    TOSRandom::GetBytes(second);
    EXPECT_NE(first, TBytes(64, 0)); // 2^-512 chance of a false failure
    EXPECT_NE(first, second);
    TBytes large(100000);
    TOSRandom::GetNonZeroBytes(large); // redrawing only the zeros finishes at once
    EXPECT_TRUE(TOSRandom::NoZeroes(large));
}

using OSRandomSeam = test::ScriptedOSRandom;

TEST_F(OSRandomSeam, UnavailableSourceRaisesOnEveryLayer) {
    // Binding nullptr removes the source, so each layer below raises the not-available message.
    TOSRandom::BindForTesting(nullptr);
    EXPECT_EQ(TOSRandom::Availability(), -1);
    TBytes bytes(4);
    EXPECT_EQ(MessageOf<EAccessCryptoException>([&] { TOSRandom::GetBytes(bytes); }), NotAvailable);
    EXPECT_EQ(MessageOf<EAccessCryptoException>([&] { TOSRandomNumberGenerator().GetNonZeroBytes(bytes); }),
              NotAvailable);
    EXPECT_EQ(MessageOf<EAccessCryptoException>([&] { TCryptoApiRandomGenerator().NextBytes(bytes, 1, 2); }),
              NotAvailable);
    TBytes empty;
    // Even an empty request raises when no source is bound.
    EXPECT_THROW(TOSRandom::GetBytes(empty), EAccessCryptoException);
}

TEST_F(OSRandomSeam, FailingSourceRaisesAndNoGeneratorIsCreated) {
    failing = true;
    TBytes bytes(4);
    EXPECT_EQ(MessageOf<EAccessCryptoException>([&] { TOSRandom::GetBytes(bytes); }), FailedWhileUsing);
    std::shared_ptr<TSecureRandom> created;
    // Construction already uses the source, so the failure escapes the constructor and created
    // stays empty.
    EXPECT_EQ(MessageOf<EAccessCryptoException>([&] { created = std::make_shared<TSecureRandom>(); }),
              FailedWhileUsing);
    EXPECT_FALSE(created);
}

TEST_F(OSRandomSeam, FailureMessageNamesTheSystemsError) {
    failing = true;
    // The error number the source reports, and the message that names it; a
    // source that reports none counts as an I/O error.
    const struct {
        int error;
        const char* message;
    } cases[] = {
        {EPERM, "The operating system's random source failed: Operation not permitted"},
        {ENOSYS, "The operating system's random source failed: Function not implemented"},
        {0, "The operating system's random source failed: Input/output error"},
    };
    for (const auto& c : cases) {
        // failure sets the error number the scripted source reports; 0 is reported as the
        // Input/output error message.
        failure = c.error;
        TBytes bytes(4);
        EXPECT_EQ(MessageOf<EAccessCryptoException>([&] { TOSRandom::GetBytes(bytes); }), c.message)
            << "errno " << c.error;
    }
}

TEST_F(OSRandomSeam, EmptyArrayAsksTheSourceForNothing) {
    TBytes empty;
    TOSRandom::GetBytes(empty);
    // Even an empty array still makes one request, of size 0.
    EXPECT_EQ(requests, std::vector<std::size_t>{0});
}

TEST_F(OSRandomSeam, NonZeroBytesRedrawOnlyTheZeros) {
    // The first draw, 0, 5, 0, 7, has two zeros. A request for 2 gives 9, 0, filling the first
    // zero and leaving one; a request for 1 gives 3. The zeros fill in order, so the result is 9,
    // 5, 3, 7 and the request sizes are 4, 2, 1.
    queued = {0, 5, 0, 7, /* redraw of two */ 9, 0, /* redraw of one */ 3};
    TBytes bytes(4);
    TOSRandom::GetNonZeroBytes(bytes);
    EXPECT_EQ(bytes, (TBytes{9, 5, 3, 7}));
    EXPECT_EQ(requests, (std::vector<std::size_t>{4, 2, 1}));
}

TEST(OSRandom, NoZeroesChecksEveryByte) {
    // An empty array has no zero bytes, so it passes.
    EXPECT_TRUE(TOSRandom::NoZeroes({}));
    EXPECT_TRUE(TOSRandom::NoZeroes({1, 255}));
    EXPECT_FALSE(TOSRandom::NoZeroes({1, 0}));
    EXPECT_FALSE(TOSRandom::NoZeroes({0}));
}

TEST(RandomNumberGenerator, CreatesByNameIgnoringCase) {
    // With no argument the OS generator is made. Names are matched in full ignoring case, so a
    // short form, an empty name or a trailing space is rejected.
    EXPECT_TRUE(std::dynamic_pointer_cast<TOSRandomNumberGenerator>(TRandomNumberGenerator::CreateRNG()));
    EXPECT_TRUE(std::dynamic_pointer_cast<TOSRandomNumberGenerator>(
        TRandomNumberGenerator::CreateRNG("osrandomnumbergenerator")));
    EXPECT_TRUE(std::dynamic_pointer_cast<TPCGRandomNumberGenerator>(
        TRandomNumberGenerator::CreateRNG("PCGRANDOMNUMBERGENERATOR")));
    for (const char* name : {"OSRandom", "", "OSRandomNumberGenerator ", "PCG"})
        EXPECT_EQ(MessageOf<EArgumentCryptoException>([&] { TRandomNumberGenerator::CreateRNG(name); }),
                  "Unknown Random Generation Algorithm Requested")
            << name;
}

// The first outputs of the PCG reference's demo program (pcg32-demo, seed 42,
// stream 54).
TEST(RandomNumberGenerator, PcgMatchesTheReferenceSequence) {
    // Seed 42 and stream 54, the demo's inputs.
    TPCGRandomNumberGenerator pcg(42, 54);
    std::vector<std::uint32_t> got;
    for (int i = 0; i < 6; ++i)
        got.push_back(pcg.NextUInt32());
    EXPECT_EQ(got, (std::vector<std::uint32_t>{0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b,
                                               0xcbed606e}));
    TBytes bytes(1000);
    // GetNonZeroBytes must leave none of the 1000 bytes zero.
    pcg.GetNonZeroBytes(bytes);
    EXPECT_TRUE(TOSRandom::NoZeroes(bytes));
}

TEST_F(OSRandomSeam, CryptoApiRangeDrawFillsOnlyTheRange) {
    TCryptoApiRandomGenerator generator;
    TBytes bytes(8, 0xEE);
    // Only bytes 2 to 4 are written, with the source's next three bytes; the rest keep 0xEE. The
    // second call carries the count on at 4.
    generator.NextBytes(bytes, 2, 3);
    EXPECT_EQ(bytes, (TBytes{0xEE, 0xEE, 1, 2, 3, 0xEE, 0xEE, 0xEE}));
    generator.NextBytes(bytes, 0, 8);
    EXPECT_EQ(bytes, (TBytes{4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(requests, (std::vector<std::size_t>{3, 8}));
}

TEST_F(OSRandomSeam, CryptoApiRangeDrawRejectsRangesOutsideTheArray) {
    TCryptoApiRandomGenerator generator;
    // No request is recorded, so bad ranges are rejected before the source is asked.
    test::ExpectRangeDrawsOutsideTheArrayRaise(generator);
    EXPECT_TRUE(requests.empty());
}

TEST_F(OSRandomSeam, CryptoApiIgnoresSeedMaterial) {
    TCryptoApiRandomGenerator generator;
    // Neither seeding form changes the output: the source's next bytes come through as they are.
    generator.AddSeedMaterial(TBytes{1, 2, 3});
    generator.AddSeedMaterial(std::int64_t(99));
    TBytes bytes(3);
    generator.NextBytes(bytes);
    EXPECT_EQ(bytes, (TBytes{1, 2, 3})); // the source's first bytes, unchanged by seeding
    EXPECT_EQ(requests, std::vector<std::size_t>{3});
}

} // namespace
} // namespace qn
