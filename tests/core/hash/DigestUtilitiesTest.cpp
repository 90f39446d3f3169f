/*
 * Checks TDigestUtilities::GetDigest, the lookup from a name to a new hash object. Each accepted
 * spelling, case and dotted identifier must reach the SHA-256 or RIPEMD-160 class, checked by
 * GetName. Two calls must return distinct objects. Names it cannot build must raise
 * EArgumentCryptoException, with a message naming the mechanism as its alias table writes it.
 */
#include <gtest/gtest.h>

#include "core/hash/DigestUtilities.h"
#include "platform/Exceptions.h"
#include "tests/support/ExceptionMessage.h"

namespace qn {
namespace {

using test::MessageOf;

TEST(DigestUtilities, EveryAliasOfTheBuiltDigestsResolves) {
    // The spellings differ in case, dash or underscore, or are dotted identifiers; each must map
    // to the same class.
    const struct {
        const char* name;
        const char* hashName;
    } cases[] = {
        {"SHA256", "TSHA2_256"},        {"sha256", "TSHA2_256"},      {"SHA-256", "TSHA2_256"},
        {"SHA_256", "TSHA2_256"},       {"sha-256", "TSHA2_256"},     {"2.16.840.1.101.3.4.2.1", "TSHA2_256"},
        {"RIPEMD160", "TRIPEMD160"},    {"ripemd-160", "TRIPEMD160"}, {"RipeMD160", "TRIPEMD160"},
        {"1.3.36.3.2.1", "TRIPEMD160"},
    };
    for (const auto& c : cases) {
        const IHashPtr hash = TDigestUtilities::GetDigest(c.name);
        ASSERT_TRUE(hash) << c.name;
        EXPECT_EQ(hash->GetName(), c.hashName) << c.name;
    }
}

TEST(DigestUtilities, EachCallGivesANewObject) {
    const IHashPtr first = TDigestUtilities::GetDigest("SHA256");
    const IHashPtr second = TDigestUtilities::GetDigest("SHA256");
    // Distinct pointers show the lookup does not hand out one shared instance.
    EXPECT_NE(first, second);
    // Not initialised, but a Compute operation initialises it (FIPS 180-4 "abc").
    EXPECT_EQ(first->ComputeBytes({'a', 'b', 'c'})->ToString(),
              "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
}

// The message names the mechanism after the alias table, before "-" and "/"
// are read as "_".
TEST(DigestUtilities, UnresolvedNamesRaiseWithTheMechanism) {
    // A name the alias table knows but no digest is built for is reported in its table form: md5
    // becomes MD5, and the dotted identifier becomes SHA-1. An unknown name, including one with a
    // trailing space or an empty one, is echoed as given.
    const struct {
        const char* name;
        const char* mechanism;
    } cases[] = {
        {"MD7", "MD7"},
        {"SHA256 ", "SHA256 "},
        {"", ""},
        {"md5", "MD5"},
        {"SHA1", "SHA-1"},
        {"1.3.14.3.2.26", "SHA-1"},
        {"sha512/224", "SHA-512/224"},
        {"2.16.840.1.101.3.4.2.10", "SHA3-512"},
        {"whirlpool", "WHIRLPOOL"},
        {"1.2.643.2.2.9", "GOST3411"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MessageOf<EArgumentCryptoException>([&] { TDigestUtilities::GetDigest(c.name); }),
                  std::string("\"Digest \" ") + c.mechanism + " not recognised.")
            << c.name;
}

} // namespace
} // namespace qn
