// Tagged values: their DER forms, and reading an identifier, an integer and an
// octet string from under a tag, explicitly and implicitly.
#include <gtest/gtest.h>

#include "core/asn1/DerInteger.h"
#include "core/asn1/DerObjectIdentifier.h"
#include "core/asn1/DerOctetString.h"
#include "core/asn1/DerSequence.h"
#include "core/asn1/DerTaggedObject.h"
#include "core/encoding/Hex.h"
#include "platform/Exceptions.h"
#include "tests/support/DerValues.h"
#include "tests/support/ExceptionMessage.h"

namespace qn {
namespace {

using test::Integer;
using test::MessageOf;
using test::Octets;
using test::Oid;

// The explicit flag comes first; the cases vary it, the tag number and the inner value
// independently.
IAsn1TaggedObjectPtr Tagged(bool isExplicit, std::int32_t tagNo, const IAsn1EncodablePtr& obj) {
    return std::make_shared<TDerTaggedObject>(isExplicit, tagNo, obj);
}

// Expected text of the nil-argument exception raised both by the constructor and by the
// GetInstance overloads for a null tagged object; the leading space is part of it.
const std::string NoTaggedObject = " \"obj\" Can't be Nil";

// Worked by hand from X.690 sections 8.1.2 and 8.14: explicit tags are
// constructed and wrap the whole inner encoding, implicit ones replace the
// inner tag and keep its constructed bit.
TEST(DerTaggedObject, EncodesExplicitAndImplicitTags) {
    // [0] explicit INTEGER 5 is A0, context-specific and constructed with tag 0, then length 3 and
    // the whole inner encoding 02 01 05. Implicit [1] replaces 02 by 81 and stays primitive,
    // implicit [2] over a sequence keeps the constructed bit and gives A2, and tag 30 fits in the
    // low five bits as 0x80|30 = 9E.
    const struct {
        const char* name;
        IAsn1TaggedObjectPtr tagged;
        std::string der;
    } cases[] = {
        {"[0] EXPLICIT INTEGER 5", Tagged(true, 0, Integer(5)), "A003020105"},
        {"[1] IMPLICIT INTEGER 5", Tagged(false, 1, Integer(5)), "810105"},
        {"[3] EXPLICIT OID 1.2.3", Tagged(true, 3, Oid("1.2.3")), "A30406022A03"},
        {"[2] IMPLICIT SEQUENCE", Tagged(false, 2, std::make_shared<TDerSequence>(std::vector{Octets("01")})),
         "A203040101"},
        {"[30] IMPLICIT, long-form length",
         Tagged(false, 30, std::make_shared<TDerOctetString>(TBytes(200, 7))),
         "9E81C8" + THex::Encode(TBytes(200, 7))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(THex::Encode(c.tagged->GetDerEncoded()), c.der) << c.name;
}

TEST(DerTaggedObject, EqualityAndRefusals) {
    const IAsn1TaggedObjectPtr tagged = Tagged(true, 0, Integer(5));
    // Equal tagged objects hash alike, and the tag number, explicitness and inner value each count
    // for equality; a bare inner value never equals its tagged form.
    EXPECT_TRUE(tagged->Equals(Tagged(true, 0, Integer(5)).get()));
    EXPECT_EQ(tagged->GetHashCode(), Tagged(true, 0, Integer(5))->GetHashCode());
    EXPECT_FALSE(tagged->Equals(Tagged(true, 1, Integer(5)).get()));
    EXPECT_FALSE(tagged->Equals(Tagged(false, 0, Integer(5)).get()));
    EXPECT_FALSE(tagged->Equals(Tagged(true, 0, Integer(6)).get()));
    EXPECT_FALSE(tagged->Equals(Integer(5).get()));
    EXPECT_EQ(MessageOf<EArgumentNilCryptoException>([] { Tagged(true, 0, nullptr); }), NoTaggedObject);
    // Only tag numbers 0 to 30 are accepted, the range that fits the single-byte tag form.
    for (std::int32_t tagNo : {-1, 31})
        EXPECT_EQ(MessageOf<EArgumentCryptoException>([&] { Tagged(true, tagNo, Integer(5)); }),
                  "Tag numbers of tagged objects lie between 0 and 30")
            << tagNo;
}

TEST(DerObjectIdentifier, GetInstanceUnderATag) {
    const IAsn1EncodablePtr oid = Oid("1.2.3");
    const auto identifier = [](const IAsn1TaggedObjectPtr& tagged, bool explicitly) {
        return TDerObjectIdentifier::GetInstance(tagged, explicitly);
    };
    EXPECT_EQ(identifier(Tagged(true, 0, oid), true), oid);
    EXPECT_EQ(identifier(Tagged(false, 0, oid), false), oid) << "an identifier held implicitly is itself";
    // Implicitly tagged as read from DER: the contents are the body.
    const IDerObjectIdentifierPtr fromBody = identifier(Tagged(false, 4, Octets("2A03")), false);
    // 2A 03 decodes as 1.2.3 because 0x2A = 42 = 40*1 + 2.
    EXPECT_EQ(fromBody->GetId(), "1.2.3");
    EXPECT_EQ(fromBody, TDerObjectIdentifier::FromOctetString({0x2A, 0x03})) << "through the cache";

    EXPECT_EQ(MessageOf<EArgumentNilCryptoException>([&] { identifier(nullptr, true); }), NoTaggedObject);
    EXPECT_EQ(MessageOf<EArgumentCryptoException>([&] { identifier(Tagged(true, 0, Integer(1)), true); }),
              "Illegal Object in GetInstance: TDerInteger");
    EXPECT_EQ(MessageOf<EArgumentCryptoException>([&] { identifier(Tagged(true, 0, Octets("2A03")), true); }),
              "Illegal Object in GetInstance: TDerOctetString")
        << "explicitly tagged, the inner value must be an identifier";
    // Implicit refusal reports a message with two spaces before the type name and an "obj" suffix,
    // unlike the explicit refusal above.
    EXPECT_EQ(MessageOf<EArgumentCryptoException>([&] { identifier(Tagged(false, 0, Integer(1)), false); }),
              "Illegal Object in GetInstance:  TDerInteger, \"obj\"");
    // A padded body under an implicit tag raises the same format exception as decoding that body
    // directly.
    EXPECT_EQ(
        MessageOf<EFormatCryptoException>([&] { identifier(Tagged(false, 0, Octets("2A8003")), false); }),
        "\"Body \" 2A8003 is \" not an OID\"");
}

TEST(DerInteger, GetInstanceUnderATag) {
    const IAsn1EncodablePtr five = Integer(5);
    const auto integer = [](const IAsn1TaggedObjectPtr& tagged, bool isExplicit) {
        return TDerInteger::GetInstance(tagged, isExplicit);
    };
    EXPECT_EQ(integer(Tagged(true, 0, five), true), five);
    EXPECT_EQ(integer(Tagged(false, 0, five), false), five);
    // Implicitly tagged octets become the integer's content bytes: 00 80 is 128 and FF 7F is -129
    // in two's complement.
    EXPECT_EQ(integer(Tagged(false, 1, Octets("0080")), false)->ToString(), "128");
    EXPECT_EQ(integer(Tagged(false, 1, Octets("FF7F")), false)->ToString(), "-129");

    EXPECT_EQ(MessageOf<EArgumentNilCryptoException>([&] { integer(nullptr, false); }), NoTaggedObject);
    EXPECT_EQ(MessageOf<EArgumentCryptoException>([&] { integer(Tagged(true, 0, Octets("05")), true); }),
              "Illegal Object in GetInstance: TDerOctetString");
    EXPECT_EQ(MessageOf<EArgumentCryptoException>([&] { integer(Tagged(false, 0, Oid("1.2")), false); }),
              "Illegal Object in GetInstance:  TDerObjectIdentifier, \"obj\"");
    // 007F is not minimal, so implicit reading applies the same rule as the byte constructor.
    EXPECT_EQ(MessageOf<EArgumentCryptoException>([&] { integer(Tagged(false, 0, Octets("007F")), false); }),
              "Malformed Integer");
}

TEST(DerOctetString, GetInstanceUnwrapsTags) {
    const IAsn1EncodablePtr octets = Octets("0102");
    // The one-argument form unwraps tags, even nested ones of mixed explicitness, and returns the
    // inner octet string by pointer.
    EXPECT_EQ(TAsn1OctetString::GetInstance(IAsn1EncodablePtr(Tagged(true, 0, octets))), octets);
    EXPECT_EQ(TAsn1OctetString::GetInstance(IAsn1EncodablePtr(Tagged(true, 0, Tagged(false, 1, octets)))),
              octets)
        << "tags within tags";
    // A non-octet value found under the tags is refused with the obj-suffixed message.
    EXPECT_EQ(MessageOf<EArgumentCryptoException>(
                  [] { TAsn1OctetString::GetInstance(IAsn1EncodablePtr(Tagged(true, 0, Integer(1)))); }),
              "Illegal Object in GetInstance:  TDerInteger, \"obj\"");

    const auto octetString = [](const IAsn1TaggedObjectPtr& tagged, bool isExplicit) {
        return TAsn1OctetString::GetInstance(tagged, isExplicit);
    };
    EXPECT_EQ(octetString(Tagged(true, 0, octets), true), octets);
    EXPECT_EQ(octetString(Tagged(false, 0, octets), false), octets);
    // The constructed form: the parts' octets joined in order.
    const IAsn1EncodablePtr parts =
        std::make_shared<TDerSequence>(std::vector{Octets("0102"), Octets("03"), Octets("0405")});
    EXPECT_EQ(THex::Encode(octetString(Tagged(false, 2, parts), false)->GetOctets()), "0102030405");

    EXPECT_EQ(MessageOf<EArgumentNilCryptoException>([&] { octetString(nullptr, true); }), NoTaggedObject);
    EXPECT_EQ(MessageOf<EArgumentCryptoException>([&] { octetString(Tagged(true, 0, Integer(1)), true); }),
              "Illegal Object in GetInstance:  TDerInteger, \"obj\"");
    EXPECT_EQ(MessageOf<EArgumentCryptoException>([&] { octetString(Tagged(false, 0, Integer(1)), false); }),
              "Illegal Object in GetInstance: TDerInteger")
        << "implicitly tagged, a value that is no octet string must be the constructed form";
    // Every part must be an octet string; one integer among them fails the whole read.
    const IAsn1EncodablePtr badParts = std::make_shared<TDerSequence>(std::vector{Octets("01"), Integer(2)});
    EXPECT_EQ(MessageOf<EArgumentCryptoException>([&] { octetString(Tagged(false, 0, badParts), false); }),
              "Illegal Object in GetInstance:  TDerInteger, \"obj\"");
}

} // namespace
} // namespace qn
