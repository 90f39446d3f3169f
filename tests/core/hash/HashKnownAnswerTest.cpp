/*
 * Checks SHA-256 and RIPEMD-160 against published known answers, feeding each message whole, in
 * random pieces, and in fixed pieces that straddle the 64-byte block. Further tests cover
 * RIPEMD-160 of a SHA-256 digest, reuse of one object after TransformFinal, ComputeBytes on an
 * object holding unfinished input, and the names and sizes each reports. The incremental tests
 * call Initialize, then any number of TransformBytes calls, then TransformFinal, and compare
 * lower-case hex from DigestHex.
 */
#include <gtest/gtest.h>

#include <random>

#include "tests/core/hash/HashTestSupport.h"

namespace qn {
namespace {

using test::BytesOf;
using test::DigestHex;

// One table row: the algorithm label, the message, and the expected digest in lower-case hex.
struct TKnownAnswer {
    const char* algorithm;
    std::string message;
    const char* digest;
};

// Any label other than "SHA-256" gives RIPEMD-160.
IHashPtr Create(const std::string& algorithm) {
    return algorithm == "SHA-256" ? THashFactory::TCrypto::CreateSHA2_256()
                                  : THashFactory::TCrypto::CreateRIPEMD160();
}

// SHA-256 values: FIPS 180-4 examples (NIST CSRC "SHA256.pdf", "SHA2_Additional");
// RIPEMD-160 values: the designers' published test vectors.
const TKnownAnswer KnownAnswers[] = {
    {"SHA-256", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"SHA-256", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"SHA-256", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"SHA-256", std::string(1000000, 'a'),
     "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    {"RIPEMD-160", "", "9c1185a5c5e9fc54612808977ee8f548b2258d31"},
    {"RIPEMD-160", "abc", "8eb208f7e05d987a9b044a8e98c6b087f15a0bfc"},
    {"RIPEMD-160", "message digest", "5d0689ef49d2fae572b881b123a85ffa21595f36"},
    {"RIPEMD-160", "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "9b752e45573d4b39f4dbd3323cab82bf63326bfb"},
    {"RIPEMD-160", std::string(1000000, 'a'), "52783243c1697bdbe16d37f97f68f08325dc1528"},
};

TEST(HashKnownAnswers, PublishedVectorsInOnePiece) {
    for (const auto& vector : KnownAnswers) {
        // The message is cut to 60 characters in the failure text, so the million-byte rows stay
        // readable.
        EXPECT_EQ(DigestHex(Create(vector.algorithm)->ComputeBytes(BytesOf(vector.message))), vector.digest)
            << vector.algorithm << " of " << vector.message.size()
            << " bytes: " << vector.message.substr(0, 60);
    }
}

// Splits the message at random points (fixed seed) and feeds the pieces one by
// one through the three TransformBytes forms.
TEST(HashKnownAnswers, PublishedVectorsInRandomPieces) {
    // A fixed seed makes the split points, and so any failure, the same on every run.
    std::mt19937 generator(20240611);
    for (const auto& vector : KnownAnswers) {
        const TBytes message = BytesOf(vector.message);
        for (int trial = 0; trial < 3; ++trial) {
            const IHashPtr hash = Create(vector.algorithm);
            hash->Initialize();
            std::size_t fed = 0;
            while (fed < message.size()) {
                // Each piece is drawn from 0 up to the bytes left, capped at 3 in the first trial
                // and 300 in the others. Zero-length pieces can occur and must leave the state
                // unchanged.
                const std::size_t piece = std::uniform_int_distribution<std::size_t>(
                    0, std::min<std::size_t>(message.size() - fed, trial == 0 ? 3 : 300))(generator);
                hash->TransformBytes(message, std::int32_t(fed), std::int32_t(piece));
                fed += piece;
            }
            EXPECT_EQ(DigestHex(hash->TransformFinal()), vector.digest)
                << vector.algorithm << " of " << message.size() << " bytes, trial " << trial;
        }
    }
}

TEST(HashKnownAnswers, FixedPieceSizesAcrossBlockEdges) {
    // The message is 2000 bytes in two halves of different letters, so feeding pieces out of order
    // would change the digest.
    const TBytes message = BytesOf(std::string(1000, 'q') + std::string(1000, 'z'));
    for (const char* algorithm : {"SHA-256", "RIPEMD-160"}) {
        const std::string whole = DigestHex(Create(algorithm)->ComputeBytes(message));
        // Pieces of 63, 64 and 65 end just before, on and just after the 64-byte block edge; 1000
        // gives two pieces.
        for (const int piece : {1, 63, 64, 65, 1000}) {
            const IHashPtr hash = Create(algorithm);
            hash->Initialize();
            // The last piece is cut to the bytes left by the min.
            for (std::size_t fed = 0; fed < message.size(); fed += std::size_t(piece))
                hash->TransformBytes(message, std::int32_t(fed),
                                     std::int32_t(std::min<std::size_t>(piece, message.size() - fed)));
            EXPECT_EQ(DigestHex(hash->TransformFinal()), whole) << algorithm << ", pieces of " << piece;
        }
    }
}

// The address case: RIPEMD-160(SHA-256(compressed public key of the secp256k1
// generator)); the expected key hash is the well-known one of private key 1,
// also checked with python3 hashlib.
TEST(HashKnownAnswers, KeyHashOfTheGeneratorPoint) {
    const TBytes publicKey =
        THex::Decode("0279BE667EF9DCBBAC55A06295CE870B07029BFCDB2DCE28D959F2815B16F81798");
    // GetBytes gives the raw 32 digest bytes, which are then fed to RIPEMD-160 over the 33-byte
    // key.
    const TBytes sha = THashFactory::TCrypto::CreateSHA2_256()->ComputeBytes(publicKey)->GetBytes();
    EXPECT_EQ(DigestHex(THashFactory::TCrypto::CreateRIPEMD160()->ComputeBytes(sha)),
              "751e76e8199196d454941c45d1b3a323f1433bd6");
}

TEST(HashKnownAnswers, ObjectReusedAfterFinalMatchesANewOne) {
    for (const char* algorithm : {"SHA-256", "RIPEMD-160"}) {
        const IHashPtr used = Create(algorithm);
        used->Initialize();
        used->TransformBytes(BytesOf(std::string(100, 'x')));
        // TransformFinal leaves the object ready for a new message without calling Initialize.
        EXPECT_EQ(DigestHex(used->TransformFinal()),
                  DigestHex(Create(algorithm)->ComputeBytes(BytesOf(std::string(100, 'x')))))
            << algorithm;
        // A final straight after another is the digest of the empty message.
        EXPECT_EQ(DigestHex(used->TransformFinal()), DigestHex(Create(algorithm)->ComputeBytes({})))
            << algorithm;
        // Bytes fed after two finals start a fresh message, with nothing carried over from before.
        used->TransformBytes(BytesOf("second message"));
        EXPECT_EQ(DigestHex(used->TransformFinal()),
                  DigestHex(Create(algorithm)->ComputeBytes(BytesOf("second message"))))
            << algorithm;
    }
}

TEST(HashKnownAnswers, ComputeDiscardsUnfinishedInput) {
    const IHashPtr hash = THashFactory::TCrypto::CreateSHA2_256();
    hash->Initialize();
    hash->TransformBytes(BytesOf("left over"));
    // ComputeBytes starts from a reset state, so "left over" does not enter the result, which
    // equals the plain digest of "abc".
    EXPECT_EQ(DigestHex(hash->ComputeBytes(BytesOf("abc"))),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(HashKnownAnswers, NamesAndSizes) {
    const IHashPtr sha = THashFactory::TCrypto::CreateSHA2_256();
    const IHashPtr ripemd = THashFactory::TCrypto::CreateRIPEMD160();
    EXPECT_EQ(sha->GetName(), "TSHA2_256");
    EXPECT_EQ(ripemd->GetName(), "TRIPEMD160");
    EXPECT_EQ(sha->GetHashSize(), 32);
    EXPECT_EQ(ripemd->GetHashSize(), 20);
    EXPECT_EQ(sha->GetBlockSize(), 64);
    EXPECT_EQ(ripemd->GetBlockSize(), 64);
    // The default buffer of 65536 bytes is the chunk the stream and memory paths read in.
    EXPECT_EQ(sha->GetBufferSize(), 65536);
}

} // namespace
} // namespace qn
