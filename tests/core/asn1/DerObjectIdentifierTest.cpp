/*
 * Checks the object identifier type end to end. Text is validated and kept exactly as given,
 * bodies are built from it and parsed back, and the DER forms agree with hand-worked values and
 * with those written by the openssl command line tool. Further cases cover Branch, the prefix test
 * On, how the first body byte splits into two arcs, refusal of truncated or padded bodies, the
 * slot cache behind FromOctetString, and equality, hashing and GetInstance. Exception texts are
 * compared exactly through MessageOf, so any change of wording in the library shows up here.
 */
#include <gtest/gtest.h>

#include "core/asn1/DerInteger.h"
#include "core/asn1/DerObjectIdentifier.h"
#include "core/encoding/ArrayUtils.h"
#include "core/encoding/Hex.h"
#include "platform/Exceptions.h"
#include "tests/support/ExceptionMessage.h"
#include "tests/support/OpenSsl.h"

namespace qn {
namespace {

using test::MessageOf;

// Each call builds a fresh object through make_shared, which the equality and cache cases rely on
// to hold distinct instances of the same identifier.
IDerObjectIdentifierPtr Oid(const std::string& text) {
    return std::make_shared<TDerObjectIdentifier>(text);
}

TEST(DerObjectIdentifier, AcceptsValidTextAndRejectsTheRest) {
    // GetId must return the text byte for byte; "2.40" is valid because only under the arcs 0 and
    // 1 is the second arc held below 40.
    for (const char* valid : {"0.0", "1.2", "2.999", "1.2.840.113549.2.5", "1.3.36.3.2.1", "0.39", "1.39",
                              "2.40", "1.2.0", "1.2.10", "2.0.0"})
        EXPECT_EQ(Oid(valid)->GetId(), valid);
    // The empty string raises the nil-argument exception, not the format exception that every
    // other bad text raises.
    EXPECT_EQ(MessageOf<EArgumentNilCryptoException>([] { Oid(""); }), "Identifier Cannot be Empty");
    // Besides the non-canonical forms, this list covers a single arc, empty arcs, letters, a comma
    // separator and a non-ASCII tail; each is echoed inside the message.
    for (const char* invalid : {"1", "1.", "12.3", "1..2", "1.2.", "1.a", ".1.2", "1.2.3\xC3\xA9", "1,2",
                                // Non-canonical: a first arc above 2, a second arc of 40 or more under
                                // 0 and 1 ("0.40" would read back from its body as "1.0"), leading zeros.
                                "3.1", "9.0", "0.40", "1.40", "1.45", "0.100", "1.999", "0.00", "1.02",
                                "1.2.007", "2.5.00", "1.2.3.01"})
        EXPECT_EQ(MessageOf<EFormatCryptoException>([&] { Oid(invalid); }),
                  std::string("\"String \" ") + invalid + " is \" not an OID\"");
}

TEST(DerObjectIdentifier, BranchesAppendValidBranchesOnly) {
    const IDerObjectIdentifierPtr arc = Oid("1.3.36.3");
    // The suffix may begin with 0 because it is not a first arc, but empty parts, letters and
    // leading zeros are refused with an argument exception naming branchID.
    EXPECT_EQ(arc->Branch("2.1")->GetId(), "1.3.36.3.2.1");
    EXPECT_EQ(arc->Branch("0.10")->GetId(), "1.3.36.3.0.10");
    for (const char* invalid : {"", ".1", "1.", "1..2", "a", "2.x", "07", "2.01", "00"})
        EXPECT_EQ(MessageOf<EArgumentCryptoException>([&] { arc->Branch(invalid); }),
                  std::string("\"String \" ") + invalid + " \" not a valid OID branch\", \"branchID\"");
}

TEST(DerObjectIdentifier, OnMeansStrictlyBelow) {
    const IDerObjectIdentifierPtr stem = Oid("1.3.36.3");
    EXPECT_TRUE(Oid("1.3.36.3.2.1")->On(*stem));
    EXPECT_TRUE(Oid("1.3.36.3.2")->On(*stem));
    EXPECT_FALSE(Oid("1.3.36.31")->On(*stem));
    // An identifier is not on itself, and a shorter parent is not on its child.
    EXPECT_FALSE(stem->On(*stem));
    EXPECT_FALSE(Oid("1.3.36")->On(*stem));
}

// Bodies and DER forms worked by hand from X.690 section 8.19; the 20-digit
// arc takes the big-integer path.
TEST(DerObjectIdentifier, EncodesKnownBodies) {
    // Each der string is tag 06, a one-byte length, then the body. For 2.999 the first
    // subidentifier is 2*40+999 = 1079 = 0x437, whose base-128 groups 0x08 and 0x37 become 88 37,
    // the high bit marking that a group follows.
    const struct {
        const char* text;
        const char* der;
    } cases[] = {
        {"1.2.840.113549.2.5", "06082A864886F70D0205"},
        {"1.3.132.0.10", "06052B8104000A"},
        {"1.2.12345678901234567890", "060B2A81ABAAAAB1CED8FC9552"},
        {"2.999", "06028837"},
        {"0.0", "060100"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(THex::Encode(Oid(c.text)->GetDerEncoded()), c.der) << c.text;
        // substr(4) drops the tag and length hex digits, which is valid only because every body
        // here is under 128 bytes and so has a one-byte length.
        const TBytes body = THex::Decode(std::string(c.der).substr(4));
        EXPECT_EQ(THex::Encode(Oid(c.text)->GetBody()), THex::Encode(body)) << c.text;
        EXPECT_EQ(std::make_shared<TDerObjectIdentifier>(body)->GetId(), c.text) << "decoding " << c.text;
    }
}

// openssl asn1parse -genstr writes the DER of each identifier: an independent
// encoder, also for long arcs and for a body longer than 127 bytes (long-form
// length).
TEST(DerObjectIdentifier, MatchesOpenSslEncodings) {
    // Each of the 70 arcs of 300 takes two bytes, 82 2C, so with the leading 2A the body is 141 =
    // 0x8D bytes and its length needs the long form 81 8D.
    std::string longIdentifier = "1.2";
    for (int i = 0; i < 70; ++i)
        longIdentifier += ".300";
    // 18446744073709551615 is the largest unsigned 64-bit value and 4294967296 is one past the
    // largest unsigned 32-bit value, so arcs on both sides of the machine-word limits are
    // compared.
    const std::vector<std::string> identifiers = {
        "1.3.132.0.10",
        "1.2.840.10045.2.1",
        "2.16.840.1.101.3.4.2.1",
        "1.3.36.3.2.1",
        "2.5.4.3",
        "1.2.643.2.2.9",
        "1.2.99999999999999999999999999.3",
        "2.99999999999999999999999999",
        "2.100.18446744073709551615",
        "0.39.4294967296",
        longIdentifier,
    };
    const std::vector<std::string> encodings = test::OpenSslOidEncodings(identifiers);
    // ASSERT ends the case before the loop indexes encodings if the helper returned a different
    // count.
    ASSERT_EQ(encodings.size(), identifiers.size());
    for (std::size_t i = 0; i < identifiers.size(); ++i) {
        const std::string& identifier = identifiers[i];
        EXPECT_EQ(THex::Encode(Oid(identifier)->GetDerEncoded()), encodings[i]) << identifier;
        const TBytes body = Oid(identifier)->GetBody();
        EXPECT_EQ(std::make_shared<TDerObjectIdentifier>(body)->GetId(), identifier);
    }
}

TEST(DerObjectIdentifier, DecodesFirstArcsAndRefusesBrokenBodies) {
    const struct {
        TBytes body;
        const char* text;
    } cases[] = {
        {{0x27}, "0.39"}, {{0x28}, "1.0"}, {{0x4F}, "1.39"}, {{0x50}, "2.0"}, {{0x81, 0x00}, "2.48"}};
    for (const auto& c : cases)
        EXPECT_EQ(std::make_shared<TDerObjectIdentifier>(c.body)->GetId(), c.text) << THex::Encode(c.body);
    // An empty body, and bodies ending on a byte with its high bit set so that the last
    // subidentifier never finishes, raise the argument exception.
    for (const TBytes& broken : {TBytes{}, TBytes{0x81}, TBytes{0x2A, 0x86}})
        EXPECT_THROW(TDerObjectIdentifier{broken}, EArgumentCryptoException) << THex::Encode(broken);

    // 0x80 inside a subidentifier is a zero group; at its start it pads the
    // subidentifier, which then reads back as the text of a shorter body.
    EXPECT_EQ(std::make_shared<TDerObjectIdentifier>(TBytes{0x2A, 0x81, 0x80, 0x00})->GetId(), "1.2.16384");
    // Each of these begins some subidentifier with 0x80, including the first one in 8001 and 802A;
    // the message embeds the body in hex.
    for (const char* padded : {"8001", "802A", "2A8001", "2A808000", "2A0380817F"})
        EXPECT_EQ(MessageOf<EFormatCryptoException>([&] { TDerObjectIdentifier{THex::Decode(padded)}; }),
                  std::string("\"Body \" ") + padded + " is \" not an OID\"");
    // FromOctetString applies the same check, so a padded body is refused on the cached path as
    // well.
    EXPECT_THROW(TDerObjectIdentifier::FromOctetString(THex::Decode("2A8001")), EFormatCryptoException);
}

TEST(DerObjectIdentifier, CacheReturnsTheSameObjectUntilItsSlotIsTaken) {
    // Body 2A 03 is 1.2.3 because 0x2A = 42 = 40*1 + 2; repeated loads and GetInstance on the same
    // bytes return the very same pointer.
    const TBytes body = {0x2A, 0x03};
    const IDerObjectIdentifierPtr first = TDerObjectIdentifier::FromOctetString(body);
    EXPECT_EQ(TDerObjectIdentifier::FromOctetString(body), first);
    EXPECT_EQ(TDerObjectIdentifier::GetInstance(body), first);
    EXPECT_EQ(first->GetId(), "1.2.3");

    // Another body in the same slot (low 10 bits of the array hash) replaces it.
    const auto slotOf = [](const TBytes& b) { return TArrayUtils::GetArrayHashCode(b) & 1023; };
    // Bodies 2A a b with both bytes under 0x80 are well formed, so any of the 16384 candidates can
    // stand as the rival; the ASSERT stops the case if none shares the slot.
    TBytes rival;
    for (int a = 0; a < 128 && rival.empty(); ++a)
        for (int b = 0; b < 128 && rival.empty(); ++b)
            if (TBytes candidate{0x2A, std::uint8_t(a), std::uint8_t(b)}; slotOf(candidate) == slotOf(body))
                rival = candidate;
    ASSERT_FALSE(rival.empty());
    // Loading the rival evicts the first entry, so the next load of the original body builds a new
    // object that is equal but not the same pointer.
    EXPECT_NE(TDerObjectIdentifier::FromOctetString(rival), first);
    const IDerObjectIdentifierPtr again = TDerObjectIdentifier::FromOctetString(body);
    EXPECT_NE(again, first);
    EXPECT_TRUE(again->Equals(first.get()));
}

TEST(DerObjectIdentifier, EqualityHashAndGetInstance) {
    const IDerObjectIdentifierPtr a = Oid("1.2.840.113549.2.5"), b = Oid("1.2.840.113549.2.5");
    EXPECT_TRUE(a->Equals(b.get()));
    EXPECT_FALSE(a->Equals(Oid("1.2.840.113549.2.4").get()));
    // Equals returns false for null and for another value type rather than throwing.
    EXPECT_FALSE(a->Equals(nullptr));
    EXPECT_FALSE(a->Equals(std::make_shared<TDerInteger>(5).get()));
    // The text's rotate-and-xor hash, computed once with python3.
    EXPECT_EQ(a->GetHashCode(), 1966491283);
    EXPECT_EQ(b->GetHashCode(), 1966491283);
    // GetInstance passes an identifier through as the same pointer and maps null to null; any
    // other type raises an argument exception naming that type.
    EXPECT_EQ(TDerObjectIdentifier::GetInstance(IAsn1EncodablePtr(a)), a);
    EXPECT_EQ(TDerObjectIdentifier::GetInstance(IAsn1EncodablePtr()), nullptr);
    EXPECT_EQ(MessageOf<EArgumentCryptoException>([] {
                  TDerObjectIdentifier::GetInstance(IAsn1EncodablePtr(std::make_shared<TDerInteger>(1)));
              }),
              "Illegal Object in GetInstance: TDerInteger");
}

} // namespace
} // namespace qn
