// Point decoding: a corpus of encodings whose acceptance is compared with
// libsecp256k1's parser, and the message of every refusal.
#include <gtest/gtest.h>

#include <optional>
#include <typeindex>
#include <typeinfo>

#include "platform/Exceptions.h"
#include "tests/ec/Secp256k1Reference.h"
#include "tests/ec/TestCurves.h"
#include "tests/support/Bytes.h"

namespace qn::test {
namespace {

// SEC 2: secp256k1's generator, its p, and -G's odd y.
const std::string Gx = "79BE667EF9DCBBAC55A06295CE870B07029BFCDB2DCE28D959F2815B16F81798";
const std::string Gy = "483ADA7726A3C4655DA4FBFC0E1108A8FD17B448A68554199C47D08FFB10D4B8";
// Gy with its last digit raised by one: x stays G's, so the point fails the curve equation.
const std::string GyPlusOne = "483ADA7726A3C4655DA4FBFC0E1108A8FD17B448A68554199C47D08FFB10D4B9";
const std::string NegGy = "B7C52588D95C3B9AA25B0403F1EEF75702E84BB7597AABE663B82F6F04EF2777";
// Used as x, P equals the modulus and so lies just outside the field.
const std::string P = "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEFFFFFC2F";
// x = 5: 5^3 + 7 is not a square modulo p (python3).
const std::string NoRootX = "0000000000000000000000000000000000000000000000000000000000000005";

// Agrees: libsecp256k1's parser must accept exactly the encodings that decode here; None: no
// comparison, for an encoding it has no form of.
enum class TReferenceOpinion { Agrees, None };

// What decoding an encoding gives: no class for an accepted encoding, else the
// exception class and its exact message.
struct TDecodeCase {
    std::string name;
    std::string hex;
    std::optional<std::type_index> kind; // empty when the encoding is accepted
    std::string message;
    // Defaults to Agrees, so a case has to opt out of the comparison explicitly.
    TReferenceOpinion reference = TReferenceOpinion::Agrees;
};

// Classes are compared as type_index, so a case names the exact class a refusal must have, not
// just a common base.
const std::type_index ArgumentError = typeid(EArgumentCryptoException);
const std::type_index FormatError = typeid(EFormatCryptoException);

TEST(DecodePoint, AgreesWithLibsecp256k1AndNamesEveryRefusal) {
    // Prefixes follow SEC 1: 02 and 03 are compressed with even or odd y, 04 is uncompressed, 06
    // and 07 are hybrid with that parity flag, and 00 is infinity; byte counts in the names
    // include the prefix, e.g. 02 plus 31 bytes of x makes 32.
    const std::vector<TDecodeCase> cases{
        {"compressed G", "02" + Gx, {}, ""},
        {"compressed -G", "03" + Gx, {}, ""},
        {"uncompressed G", "04" + Gx + Gy, {}, ""},
        {"hybrid G, even y", "06" + Gx + Gy, {}, ""},
        {"hybrid -G, odd y", "07" + Gx + NegGy, {}, ""},
        {"hybrid G with odd flag", "07" + Gx + Gy, ArgumentError,
         "Inconsistent Y Coordinate in Hybrid Encoding\", \"encoded"},
        {"hybrid -G with even flag", "06" + Gx + NegGy, ArgumentError,
         "Inconsistent Y Coordinate in Hybrid Encoding\", \"encoded"},
        {"off the curve", "04" + Gx + GyPlusOne, ArgumentError, "Invalid Point Coordinates"},
        {"x with no square root", "02" + NoRootX, ArgumentError, "Invalid Point Compression"},
        {"compressed x = p", "02" + P, ArgumentError, "Value Invalid in Fp Field Element, \" x \""},
        {"uncompressed x = p", "04" + P + Gy, ArgumentError, "Value Invalid in Fp Field Element, \" x \""},
        {"uncompressed, 33 bytes", "04" + Gx, ArgumentError,
         "Incorrect Length for UnCompressed Encoding\", \"encoded"},
        {"compressed, 65 bytes", "02" + Gx + Gy, ArgumentError,
         "Incorrect Length for Compressed Encoding\", \"encoded"},
        {"compressed, 32 bytes", "02" + Gx.substr(0, 62), ArgumentError,
         "Incorrect Length for Compressed Encoding\", \"encoded"},
        {"hybrid, 64 bytes", "06" + Gx + Gy.substr(0, 62), ArgumentError,
         "Incorrect Length for Hybrid Encoding\", \"encoded"},
        {"prefix 05", "05" + Gx, FormatError, "Invalid Point Encoding 5"},
        {"empty", "", FormatError, "Invalid Point Encoding"},
        {"infinity, 2 bytes", "0000", ArgumentError, "Incorrect Length for infinity encoding\", \"encoded"},
        // libsecp256k1 has no encoding of the point at infinity.
        {"infinity", "00", {}, "", TReferenceOpinion::None},
    };
    const TCurveSpec& spec = TestCurve("secp256k1");
    const TFpCurvePtr curve = CurveOf(spec);
    const TSecp256k1Reference reference;
    for (const TDecodeCase& c : cases) {
        SCOPED_TRACE(c.name + ": " + c.hex);
        const TBytes encoded = BytesFromHex(c.hex);
        std::optional<std::type_index> kind;
        std::string refusal;
        try {
            // An accepted encoding must give a valid point that re-encodes to the same bytes:
            // compressed for 33-byte input, uncompressed for 65 bytes, so hybrid 06 and 07 come
            // back as 04 with the same x and y, and the one-byte 00 comes back unchanged.
            const IECPointPtr p = curve->DecodePoint(encoded);
            EXPECT_TRUE(p->IsValid());
            EXPECT_EQ(HexText(p->GetEncoded(encoded.size() == 33)),
                      encoded.size() == 65 ? "04" + c.hex.substr(2) : c.hex);
        } catch (const ECryptoException& e) {
            // Recording typeid of the caught reference keeps the exact class, so a sibling
            // exception class shows up as a mismatch.
            kind = typeid(e);
            refusal = e.Message();
        }
        // Accepted cases expect an empty kind and an empty message, so these two checks also catch
        // an unexpected acceptance.
        EXPECT_TRUE(kind == c.kind) << "raised " << (kind ? kind->name() : "nothing") << ", expected "
                                    << (c.kind ? c.kind->name() : "nothing");
        EXPECT_EQ(refusal, c.message);
        if (c.reference == TReferenceOpinion::Agrees) {
            // The reference verdict is compared with acceptance only, not with the class or the
            // message.
            EXPECT_EQ(reference.Parses(encoded), !c.kind.has_value()) << "libsecp256k1 disagrees";
        }
    }
}

TEST(DecodePoint, ResultsCarryTheirFormAndNormalZ) {
    const TCurveSpec& spec = TestCurve("secp256k1");
    const TFpCurvePtr curve = CurveOf(spec);
    const IECPointPtr g = BasePoint(curve, spec);
    const IECPointPtr uncompressed = curve->DecodePoint(BytesFromHex("04" + Gx + Gy));
    EXPECT_TRUE(uncompressed->Equals(g));
    EXPECT_FALSE(uncompressed->GetIsCompressed());
    // Uncompressed input yields a point that is already normalized and carries no compressed flag.
    EXPECT_TRUE(uncompressed->IsNormalized());
    // Hybrid 06 with G's even y decodes to G too.
    EXPECT_TRUE(curve->DecodePoint(BytesFromHex("06" + Gx + Gy))->Equals(g));
    const IECPointPtr compressed = curve->DecodePoint(BytesFromHex("02" + Gx));
    EXPECT_TRUE(compressed->GetIsCompressed());
    EXPECT_TRUE(compressed->Equals(g));
    // The single byte 00 gives the curve's own infinity object.
    EXPECT_EQ(curve->DecodePoint(BytesFromHex("00")), curve->GetInfinity());
}

// A compressed point whose order divides the cofactor decodes but is refused.
TEST(DecodePoint, CompressedPointMustPassTheCofactorTest) {
    const TCurveSpec& spec = TestCurve("small");
    // The small curve has cofactor 2, and (2796, 0) has y = 0, so it is its own negative and has
    // order two; that order divides the cofactor, so DecodePoint refuses it although its x
    // decompresses.
    const TFpCurvePtr curve = CurveOf(spec);
    // (2796, 0): x = 0x0AEC in the field's two bytes.
    ExpectMessage<EArgumentCryptoException>([&] { curve->DecodePoint(BytesFromHex("020AEC")); },
                                            "Invalid Point");
    const IECPointPtr g = BasePoint(curve, spec);
    // G and -G round-trip through their compressed encodings, covering both parity prefixes.
    EXPECT_TRUE(curve->DecodePoint(g->GetEncoded(true))->Equals(g));
    EXPECT_TRUE(curve->DecodePoint(g->Negate()->GetEncoded(true))->Equals(g->Negate()));
}

} // namespace
} // namespace qn::test
