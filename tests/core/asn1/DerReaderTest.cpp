// Reading DER back into values, and the bit string it needs.
#include <gtest/gtest.h>

#include "core/asn1/DerBitString.h"
#include "core/asn1/DerInteger.h"
#include "core/asn1/DerObjectIdentifier.h"
#include "core/asn1/DerOctetString.h"
#include "core/asn1/DerReader.h"
#include "core/asn1/DerSequence.h"
#include "core/encoding/Hex.h"
#include "platform/Exceptions.h"
#include "tests/support/ExceptionMessage.h"

namespace qn {
namespace {

using test::MessageOf;

TEST(DerBitString, EncodesPadBitsBeforeTheData) {
    // The content is the pad-bit count first, then the data, so 04 A3 B0 gives length 3; an empty
    // string still carries its zero count, hence 03 01 00.
    EXPECT_EQ(THex::Encode(TDerBitString(TBytes{0xA3, 0xB0}, 4).GetDerEncoded()), "030304A3B0");
    EXPECT_EQ(THex::Encode(TDerBitString(TBytes{}).GetDerEncoded()), "030100");
    // Equality compares the pad count as well as the data bytes.
    EXPECT_TRUE(std::make_shared<TDerBitString>(TBytes{0x80}, 7)
                    ->Equals(std::make_shared<TDerBitString>(TBytes{0x80}, 7).get()));
    EXPECT_FALSE(std::make_shared<TDerBitString>(TBytes{0x80}, 7)
                     ->Equals(std::make_shared<TDerBitString>(TBytes{0x80}, 6).get()));
}

TEST(DerBitString, RefusesPadBitsItCannotHave) {
    // The last case fails because 0x81 with one pad bit has its lowest bit, the one declared
    // unused, set to 1.
    const struct {
        TBytes data;
        int padBits;
        const char* message;
    } cases[] = {{{0x80}, 8, "Pad bits of a bit string must lie between 0 and 7"},
                 {{0x80}, -1, "Pad bits of a bit string must lie between 0 and 7"},
                 {{}, 1, "An empty bit string has no pad bits"},
                 {{0x81}, 1, "Unused bits of a bit string must be zero"}};
    for (const auto& c : cases)
        EXPECT_EQ(MessageOf<EArgumentCryptoException>([&] { TDerBitString(c.data, c.padBits); }), c.message)
            << THex::Encode(c.data) << " pad " << c.padBits;
}

// Every value kind the reader knows, nested, with short and long lengths.
TEST(DerReader, ReadsWhatTheEncodersWrite) {
    // The integer -129 needs two content bytes, the 200- and 300-byte octet strings need the 81
    // and 82 length forms, and the outer sequence is long-form too, so the reader meets every
    // length shape.
    const auto inner = std::make_shared<TDerSequence>(std::vector<IAsn1EncodablePtr>{
        std::make_shared<TDerInteger>(-129), std::make_shared<TDerBitString>(TBytes{0xA0}, 5),
        std::make_shared<TDerObjectIdentifier>("1.3.132.0.10"),
        std::make_shared<TDerSequence>(std::vector<IAsn1EncodablePtr>{})});
    const auto outer = std::make_shared<TDerSequence>(
        std::vector<IAsn1EncodablePtr>{inner, std::make_shared<TDerOctetString>(TBytes(200, 0x5A)),
                                       std::make_shared<TDerOctetString>(TBytes(300, 0xA5))});
    const TBytes der = outer->GetDerEncoded();
    const IAsn1ObjectPtr read = TDerReader::Parse(der);
    // Parsing must give an equal value that re-encodes to identical bytes, so nothing is
    // normalised away on the way in.
    EXPECT_TRUE(read->Equals(outer.get()));
    EXPECT_EQ(read->GetDerEncoded(), der);
    const auto sequence = TDerSequence::GetInstance(read);
    ASSERT_TRUE(sequence);
    // Reaches the identifier through outer element 0, the inner sequence, and its element 2, each
    // step cast by GetInstance.
    EXPECT_EQ(TDerObjectIdentifier::GetInstance((*TDerSequence::GetInstance((*sequence)[0]))[2])->GetId(),
              "1.3.132.0.10");
}

// Builds depth nested empty sequences: 3000, then 30 02 3000, then 30 04 30 02 3000, each level
// prefixing tag 30 and a one-byte length of what it wraps.
std::string Nested(int depth) {
    std::string der = "3000";
    for (int level = 1; level < depth; ++level)
        der = "30" + THex::Encode({std::uint8_t(der.size() / 2)}) + der;
    return der;
}

TEST(DerReader, RefusesMalformedInput) {
    const struct {
        std::string hex;
        const char* message;
    } cases[] = {
        {"", "DER value runs past the end of its input"},
        {"04", "DER value runs past the end of its input"},
        {"0403AABB", "DER value runs past the end of its input"},
        {"0481", "DER value runs past the end of its input"},
        {"300302020080", "DER value runs past the end of its input"}, // inner value leaves the sequence
        {"04817F" + std::string(254, '0'), "DER length is not in its shortest form"},
        {"04820080" + std::string(256, '0'), "DER length is not in its shortest form"},
        {"0480", "Indefinite lengths are not DER"},
        {"0485FFFFFFFFFF", "DER length is too large"},
        {"040101FF", "Bytes follow the DER value"},
        {"0C0141", "Unsupported DER tag 12"},
        {"0300", "A DER bit string lacks its pad-bit count"},
        {"03020801", "Pad bits of a bit string must lie between 0 and 7"},
        {"0202007F", "Malformed Integer"},
        {"0400", "\"Str\" Cannot be Nil"},
        {"060188", "Malformed Object Identifier Body"},
        {Nested(TDerReader::MaxDepth + 1), "DER values are nested too deeply"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MessageOf<ECryptoException>([&] { TDerReader::Parse(THex::Decode(c.hex)); }), c.message)
            << c.hex.substr(0, 40);
    // A nesting of exactly MaxDepth levels is accepted, so the limit is inclusive.
    EXPECT_NO_THROW(TDerReader::Parse(THex::Decode(Nested(TDerReader::MaxDepth))));
}

} // namespace
} // namespace qn
