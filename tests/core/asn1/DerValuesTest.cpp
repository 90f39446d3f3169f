/*
 * Checks integers and octet strings on their own: which content bytes an integer accepts, how it
 * is built from ints, big integers and bytes, how an octet string prints, streams, wraps its
 * parser and encodes its length, and how GetInstance treats each type. Expected messages are
 * compared exactly.
 */
#include <gtest/gtest.h>

#include "core/asn1/DerInteger.h"
#include "core/asn1/DerObjectIdentifier.h"
#include "core/asn1/DerOctetString.h"
#include "core/encoding/Hex.h"
#include "platform/Exceptions.h"
#include "tests/support/ExceptionMessage.h"

namespace qn {
namespace {

using test::MessageOf;

TEST(DerInteger, AcceptsOnlyMinimalForms) {
    const struct {
        const char* hex;
        const char* value;
    } accepted[] = {{"00", "0"},   {"0080", "128"}, {"FF7F", "-129"},
                    {"7F", "127"}, {"80", "-128"},  {"FF", "-1"}};
    for (const auto& c : accepted) {
        const auto integer = std::make_shared<TDerInteger>(THex::Decode(c.hex));
        EXPECT_EQ(integer->ToString(), c.value) << c.hex;
        // The expected DER is tag 02, a one-byte content length and the content unchanged, so
        // encoding keeps the given bytes.
        EXPECT_EQ(THex::Encode(integer->GetDerEncoded()),
                  "02" + THex::Encode({std::uint8_t(std::string(c.hex).size() / 2)}) + c.hex);
    }
    // 0000 and FFFF are padded forms of 0 and -1, and empty content is no integer at all.
    for (const char* rejected : {"007F", "0000", "FF80", "FFFF", ""})
        EXPECT_EQ(MessageOf<EArgumentCryptoException>([&] { TDerInteger{THex::Decode(rejected)}; }),
                  "Malformed Integer")
            << rejected;
}

TEST(DerInteger, ValuesFromIntegersAndBigIntegers) {
    EXPECT_EQ(TDerInteger(-129).GetBytes(), (TBytes{0xFF, 0x7F}));
    EXPECT_EQ(TDerInteger(TBigInteger("65536")).GetBytes(), (TBytes{0x01, 0x00, 0x00}));
    // GetPositiveValue reads FF unsigned as 255, while GetValue reads it as two's complement -1.
    EXPECT_EQ(TDerInteger(TBytes{0xFF}).GetPositiveValue().ToString(), "255");
    EXPECT_EQ(TDerInteger(TBytes{0xFF}).GetValue().ToString(), "-1");
    // A default-built big integer counts as a nil value here.
    EXPECT_EQ(MessageOf<EArgumentNilCryptoException>([] { TDerInteger{TBigInteger()}; }),
              " \"value\" Can't be Nil");
    EXPECT_TRUE(std::make_shared<TDerInteger>(7)->Equals(std::make_shared<TDerInteger>(TBytes{7}).get()));
    EXPECT_EQ(MessageOf<EArgumentCryptoException>([] {
                  TDerInteger::GetInstance(IAsn1EncodablePtr(std::make_shared<TDerObjectIdentifier>("1.2")));
              }),
              "Illegal Object in GetInstance: TDerObjectIdentifier");
}

TEST(DerOctetString, TextStreamAndEncodings) {
    const auto octets = std::make_shared<TDerOctetString>(TBytes{0x02, 0xAB});
    EXPECT_EQ(octets->ToString(), "#02AB");
    EXPECT_EQ(THex::Encode(octets->GetEncoded()), "040202AB");
    std::string streamed;
    // getline stops at a newline or at the end; the bytes 02 AB hold no 0x0A, so the whole content
    // arrives.
    std::getline(*octets->GetOctetStream(), streamed);
    EXPECT_EQ(streamed, "\x02\xAB");
    const IAsn1OctetStringParserPtr parser = octets->GetParser();
    // The parser's ToAsn1Object returns the octet string object itself, not a copy.
    EXPECT_EQ(parser->ToAsn1Object().get(), static_cast<IAsn1Object*>(octets.get()));
    std::getline(*parser->GetOctetStream(), streamed);
    EXPECT_EQ(streamed, "\x02\xAB");
    EXPECT_EQ(MessageOf<EArgumentNilCryptoException>([] { TDerOctetString{TBytes{}}; }),
              "\"Str\" Cannot be Nil");

    // DER lengths: short form up to 127, then 81 xx, then 82 xx xx (X.690 section 8.1.3).
    EXPECT_EQ(THex::Encode(TDerOctetString(TBytes(127, 1)).GetEncoded()).substr(0, 4), "047F");
    // 200 = 0xC8 needs the 81 form and 300 = 0x012C the 82 form.
    EXPECT_EQ(THex::Encode(TDerOctetString(TBytes(200, 1)).GetEncoded()).substr(0, 6), "0481C8");
    EXPECT_EQ(THex::Encode(TDerOctetString(TBytes(300, 1)).GetEncoded()).substr(0, 8), "0482012C");

    // From another value: its DER encoding becomes the octets.
    EXPECT_EQ(THex::Encode(TDerOctetString(TDerObjectIdentifier("1.3.132.0.10")).GetOctets()),
              "06052B8104000A");
}

TEST(DerOctetString, EqualityAndGetInstance) {
    const IAsn1EncodablePtr octets = std::make_shared<TDerOctetString>(TBytes{1, 2});
    EXPECT_TRUE(octets->Equals(std::make_shared<TDerOctetString>(TBytes{1, 2}).get()));
    EXPECT_FALSE(octets->Equals(std::make_shared<TDerOctetString>(TBytes{1, 3}).get()));
    EXPECT_EQ(TAsn1OctetString::GetInstance(octets), octets);
    EXPECT_EQ(MessageOf<EArgumentCryptoException>(
                  [] { TAsn1OctetString::GetInstance(IAsn1EncodablePtr(std::make_shared<TDerInteger>(1))); }),
              "Illegal Object in GetInstance:  TDerInteger, \"obj\"");
}

} // namespace
} // namespace qn
