/*
 * Checks TX9FieldID's DER against openssl's field identifiers for one prime curve and two binary
 * curves. It also checks the field-type identifier and parameter encoding chosen for each kind of
 * field, and the refusal of exponent triples with repeats, out-of-order values or a zero k2 beside
 * a nonzero k3.
 */
#include <gtest/gtest.h>

#include "core/encoding/Hex.h"
#include "ec/params/X9FieldID.h"
#include "ec/params/X9ObjectIdentifiers.h"
#include "platform/Exceptions.h"
#include "tests/support/ExceptionMessage.h"
#include "tests/support/OpenSsl.h"

namespace qn {
namespace {

using test::MessageOf;

// secp256k1's p (SEC 2, section 2.4.1); sect233k1 is reduced by the trinomial
// x^233 + x^74 + 1 and sect283k1 by the pentanomial x^283 + x^12 + x^7 + x^5 + 1
// (SEC 2, sections 3.3.1 and 3.4.1).
TEST(X9FieldID, EncodesLikeOpenSslExplicitParameters) {
    const TBigInteger p("FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEFFFFFC2F", 16);
    // The helper returns one hex string per curve, in the order asked.
    const std::vector<std::string> expected = test::OpenSslFieldIds({"secp256k1", "sect233k1", "sect283k1"});
    ASSERT_EQ(expected.size(), 3u);
    EXPECT_EQ(THex::Encode(TX9FieldID(p).GetDerEncoded()), expected[0]) << "secp256k1";
    EXPECT_EQ(THex::Encode(TX9FieldID(233, 74).GetDerEncoded()), expected[1]) << "sect233k1";
    EXPECT_EQ(THex::Encode(TX9FieldID(283, 5, 7, 12).GetDerEncoded()), expected[2]) << "sect283k1";
}

TEST(X9FieldID, NamesTheFieldTypeAndBasis) {
    const TX9FieldID prime(TBigInteger("23", 10));
    EXPECT_EQ(prime.GetIdentifier(), TX9ObjectIdentifiers::PrimeField);
    // 020117 is an INTEGER of length 1 holding 0x17 = 23.
    EXPECT_EQ(THex::Encode(prime.GetParameters()->GetDerEncoded()), "020117");
    // (m, 2, 0, 0) is a trinomial: SEQUENCE { m, tpBasis, INTEGER 2 }.
    const TX9FieldID trinomial(7, 2, 0, 0);
    EXPECT_EQ(trinomial.GetIdentifier(), TX9ObjectIdentifiers::CharacteristicTwoField);
    EXPECT_EQ(THex::Encode(trinomial.GetParameters()->GetDerEncoded()),
              "301102010706092A8648CE3D01020302020102");
}

TEST(X9FieldID, RefusesInconsistentExponents) {
    const struct {
        int k1, k2, k3;
    } cases[] = {{5, 5, 7}, {2, 0, 3}, {7, 5, 12}, {5, 7, 7}, {5, 12, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(MessageOf<EArgumentCryptoException>([&] { TX9FieldID(283, c.k1, c.k2, c.k3); }),
                  "Inconsistent K Values")
            << c.k1 << ", " << c.k2 << ", " << c.k3;
}

} // namespace
} // namespace qn
