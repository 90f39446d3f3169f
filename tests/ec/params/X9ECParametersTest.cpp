// The X9.62 base-point holder and parameter set, and their DER forms.
#include <gtest/gtest.h>

#include "core/asn1/DerInteger.h"
#include "core/asn1/DerObjectIdentifier.h"
#include "core/asn1/DerOctetString.h"
#include "core/asn1/DerReader.h"
#include "core/asn1/DerSequence.h"
#include "core/encoding/Hex.h"
#include "ec/curve/ECCurve.h"
#include "ec/params/SecNamedCurves.h"
#include "ec/params/X9ECParameters.h"
#include "ec/params/X9ECPoint.h"
#include "ec/params/X9FieldID.h"
#include "platform/Exceptions.h"
#include "tests/ec/TestCurves.h"
#include "tests/ec/field/FieldsOfKind.h"
#include "tests/support/ExceptionMessage.h"
#include "tests/support/OpenSsl.h"

namespace qn::test {
namespace {

// This is secp256k1's generator, uncompressed: 04, then the 32-byte x, then the 32-byte y, 130 hex
// digits in all.
const std::string Secp256k1G = "04"
                               "79BE667EF9DCBBAC55A06295CE870B07029BFCDB2DCE28D959F2815B16F81798"
                               "483ADA7726A3C4655DA4FBFC0E1108A8FD17B448A68554199C47D08FFB10D4B8";

TEST(X9ECPoint, TellsCompressedEncodingsByTheirFirstByte) {
    const IECCurvePtr curve = CreateCurve(TestCurve("secp256k1"));
    const struct {
        std::string encoding;
        bool compressed;
    } cases[] = {{Secp256k1G, false},
                 {"03" + Secp256k1G.substr(2, 64), true},
                 {"02" + Secp256k1G.substr(2, 64), true},
                 {"00", false},
                 {"07" + Secp256k1G.substr(2), false}};
    for (const auto& c : cases)
        EXPECT_EQ(TX9ECPoint(curve, THex::Decode(c.encoding)).GetIsPointCompressed(), c.compressed)
            << c.encoding;
    // An empty encoding cannot be held at all.
    EXPECT_EQ(MessageOf<EArgumentNilCryptoException>([&] { TX9ECPoint(curve, TBytes{}); }),
              "\"Str\" Cannot be Nil");
}

TEST(X9ECPoint, DecodesOnFirstUseAndKeepsThePoint) {
    const IECCurvePtr curve = CreateGlvCurve();
    TX9ECPoint holder(curve, THex::Decode(Secp256k1G));
    EXPECT_EQ(THex::Encode(holder.GetPointEncoding()), Secp256k1G);
    // The DER form is an OCTET STRING: tag 04, then length 0x41 = 65 bytes, then the encoding
    // itself.
    EXPECT_EQ(THex::Encode(holder.GetDerEncoded()), "0441" + Secp256k1G) << "the octet string";
    // The first GetPoint decodes the encoding into a normalised point on the given curve. The
    // second call returns that same object.
    const IECPointPtr g = holder.GetPoint();
    EXPECT_TRUE(g->IsNormalized());
    EXPECT_EQ(g->GetCurve(), curve);
    EXPECT_EQ(THex::Encode(g->GetEncoded(false)), Secp256k1G);
    EXPECT_EQ(holder.GetPoint(), g);
}

// A point off the curve: the holder is made, and every GetPoint tries to
// decode it and raises the curve's error.
TEST(X9ECPoint, PassesDecodingErrorsOnAndStaysUndecoded) {
    const IECCurvePtr curve = CreateGlvCurve();
    std::string offCurve = Secp256k1G;
    // Changing the last hex digit changes y by one, which the test expects to leave the point off
    // the curve.
    offCurve.back() = '9';
    TX9ECPoint holder(curve, THex::Decode(offCurve));
    // A failed decode keeps nothing, so the second GetPoint decodes again and raises again.
    for (int attempt = 1; attempt <= 2; ++attempt)
        EXPECT_EQ(MessageOf<EArgumentCryptoException>([&] { holder.GetPoint(); }),
                  "Invalid Point Coordinates")
            << "attempt " << attempt;
    // The first 64 hex digits are 32 bytes: 04 followed by 31 bytes, too short for an uncompressed
    // encoding, so the length check raises.
    TX9ECPoint truncated(curve, THex::Decode(Secp256k1G.substr(0, 64)));
    EXPECT_EQ(MessageOf<EArgumentCryptoException>([&] { truncated.GetPoint(); }),
              "Incorrect Length for UnCompressed Encoding\", \"encoded");
}

TEST(X9ECPoint, MadeFromAPointKeepsItNormalisedInTheChosenEncoding) {
    const IECCurvePtr curve = CreateGlvCurve();
    // Doubling the base point gives a point with Z != 1, as the assertion confirms, so the holder
    // has to normalise it.
    const IECPointPtr twoG = BasePoint(curve, TestCurve("secp256k1"))->Twice();
    ASSERT_FALSE(twoG->IsNormalized());
    // The flag selects the compressed encoding; the one-argument form gives the uncompressed one.
    const TX9ECPoint compressed(twoG, true);
    EXPECT_TRUE(compressed.GetIsPointCompressed());
    EXPECT_EQ(compressed.GetPointEncoding(), twoG->GetEncoded(true));
    TX9ECPoint uncompressed(twoG);
    EXPECT_EQ(uncompressed.GetPointEncoding(), twoG->GetEncoded(false));
    EXPECT_TRUE(uncompressed.GetPoint()->IsNormalized());
    // The held point is normalised, yet it is still equal to the original projective point.
    EXPECT_TRUE(uncompressed.GetPoint()->Equals(twoG));
}

// A curve that has a field and nothing else: the parameter set reads only
// its field when it is built.
class TFieldOnlyCurve : public TECCurve {
  public:
    explicit TFieldOnlyCurve(const IFiniteFieldPtr& field) : TECCurve(field) {}
    // The field dimension is the only answer this curve gives; every other override returns null
    // or false.
    std::int32_t GetFieldSize() const override { return Fm_field->GetDimension(); }
    IECPointPtr GetInfinity() const override { return nullptr; }
    IECCurvePtr CloneCurve() override { return nullptr; }
    IECPointPtr CreateRawPoint(const IECFieldElementPtr&, const IECFieldElementPtr&, bool) override {
        return nullptr;
    }
    IECPointPtr CreateRawPoint(const IECFieldElementPtr&, const IECFieldElementPtr&, const TZCoordsPtr&,
                               bool) override {
        return nullptr;
    }
    IECPointPtr DecompressPoint(std::int32_t, const TBigInteger&) override { return nullptr; }
    IECFieldElementPtr FromBigInteger(const TBigInteger&) override { return nullptr; }
    bool IsValidFieldElement(const TBigInteger&) const override { return false; }
};

IX9FieldIDPtr FieldIDOfCurveOver(const IFiniteFieldPtr& field) {
    const auto curve = std::make_shared<TFieldOnlyCurve>(field);
    // G is held as the single byte 00 and never decoded here. n and h are both 1, and only the
    // field entry is asked for.
    const auto g = std::make_shared<TX9ECPoint>(curve, TBytes{0x00});
    return TX9ECParameters(curve, g, TBigInteger::One(), TBigInteger::One()).GetFieldIDEntry();
}

// GF(2^m) reduced by the polynomial with these exponents, m the last of them.
IX9FieldIDPtr FieldIDOfBinaryCurve(const std::vector<std::int32_t>& exponents) {
    // The field has characteristic 2, and its dimension is the last exponent. For example, {0, 74,
    // 233} gives GF(2^233) reduced by x^233 + x^74 + 1.
    return FieldIDOfCurveOver(std::make_shared<TPolynomialFieldOfKind>(2, exponents.back(), exponents));
}

TEST(X9ECParameters, NamesTheFieldByItsKind) {
    const IX9ECParametersPtr secp256k1 = TSecNamedCurves::GetByName("secp256k1");
    const TBigInteger p = secp256k1->GetCurve()->GetField()->GetCharacteristic();
    // For a prime field, the entry must equal a TX9FieldID built from p alone.
    EXPECT_EQ(secp256k1->GetFieldIDEntry()->GetDerEncoded(), TX9FieldID(p).GetDerEncoded());
    // sect233k1's trinomial and sect283k1's pentanomial (SEC 2, sections 3.3.1, 3.4.1).
    EXPECT_EQ(FieldIDOfBinaryCurve({0, 74, 233})->GetDerEncoded(), TX9FieldID(233, 74).GetDerEncoded());
    EXPECT_EQ(FieldIDOfBinaryCurve({0, 5, 7, 12, 283})->GetDerEncoded(),
              TX9FieldID(283, 5, 7, 12).GetDerEncoded());
}

TEST(X9ECParameters, RefusesFieldsItCannotName) {
    // Only three or five terms can be named, so polynomials of two, four and six terms are
    // refused.
    for (const std::vector<std::int32_t>& exponents :
         {std::vector<std::int32_t>{0, 283}, {0, 3, 7, 283}, {0, 1, 2, 3, 4, 283}})
        EXPECT_EQ(MessageOf<EArgumentCryptoException>([&] { FieldIDOfBinaryCurve(exponents); }),
                  "Only trinomial and pentomial curves are supported")
            << exponents.size() << " terms";
    // GF(3^5), and GF(2^283) without a polynomial basis.
    for (const IFiniteFieldPtr& field : std::vector<IFiniteFieldPtr>{std::make_shared<TFieldOfKind>(3, 5),
                                                                     std::make_shared<TFieldOfKind>(2, 283)})
        EXPECT_EQ(MessageOf<EArgumentCryptoException>([&] { FieldIDOfCurveOver(field); }),
                  "\"curve\" is of an unsupported type");
}

IX9ECParametersPtr Parse(const std::string& hex) {
    // Parses DER given as hex into an ASN.1 object and reads it as a parameter set.
    return TX9ECParameters::GetInstance(TDerReader::Parse(THex::Decode(hex)));
}

TEST(X9ECParameters, ReadsItsOwnDerBack) {
    // For each curve, encode, parse and re-encode must give the same hex. The read curve must
    // equal the original, and the read G must be decoded onto the read curve.
    for (const char* name : {"secp256k1", "secp384r1"}) {
        SCOPED_TRACE(name);
        const IX9ECParametersPtr original = TSecNamedCurves::GetByName(name);
        const std::string der = THex::Encode(original->GetDerEncoded());
        const IX9ECParametersPtr read = Parse(der);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(THex::Encode(read->GetDerEncoded()), der);
        EXPECT_TRUE(read->GetCurve()->Equals(original->GetCurve()));
        // The read curve's order is taken from the parsed n.
        EXPECT_EQ(read->GetCurve()->GetOrder(), original->GetN());
        EXPECT_EQ(read->GetN(), original->GetN());
        EXPECT_EQ(read->GetH(), original->GetH());
        EXPECT_EQ(read->GetSeed(), original->GetSeed());
        EXPECT_EQ(read->GetG()->GetEncoded(false), original->GetG()->GetEncoded(false));
        EXPECT_EQ(read->GetG()->GetCurve(), read->GetCurve());
    }
}

TEST(X9ECParameters, WithoutCofactorLeavesItOut) {
    const IX9ECParametersPtr secp256k1 = TSecNamedCurves::GetByName("secp256k1");
    // The three-argument constructor gives no cofactor. H stays uninitialised, and the DER
    // sequence has five elements instead of six.
    const TX9ECParameters noCofactor(secp256k1->GetCurve(), secp256k1->GetG(), secp256k1->GetN());
    EXPECT_FALSE(noCofactor.GetH().GetIsInitialized());
    const auto seq = std::dynamic_pointer_cast<TDerSequence>(noCofactor.ToAsn1Object());
    ASSERT_TRUE(seq);
    EXPECT_EQ(seq->GetCount(), 5u);
    // The missing cofactor stays missing through a round trip.
    const IX9ECParametersPtr read = Parse(THex::Encode(noCofactor.GetDerEncoded()));
    EXPECT_FALSE(read->GetH().GetIsInitialized());
    EXPECT_EQ(THex::Encode(read->GetDerEncoded()), THex::Encode(noCofactor.GetDerEncoded()));
}

TEST(X9ECParameters, GetInstanceHandsOnParameterSetsAndNone) {
    const IX9ECParametersPtr secp256k1 = TSecNamedCurves::GetByName("secp256k1");
    // GetInstance returns an existing parameter set unchanged and null as null. It raises on any
    // other encodable, naming that object's type.
    EXPECT_EQ(TX9ECParameters::GetInstance(secp256k1), secp256k1);
    EXPECT_EQ(TX9ECParameters::GetInstance(nullptr), nullptr);
    EXPECT_EQ(MessageOf<EArgumentCryptoException>(
                  [] { TX9ECParameters::GetInstance(std::make_shared<TX9FieldID>(TBigInteger::Three())); }),
              "Illegal Object in GetInstance: TX9FieldID");
}

// secp256k1's elements with one changed.
std::vector<IAsn1EncodablePtr> Secp256k1Elements() {
    // Parses the registry's DER so that a copy's elements can be replaced one at a time. The
    // elements come back as parsed, in order: version, field identifier, curve, base point, order
    // and cofactor.
    const auto seq = TDerSequence::GetInstance(
        TDerReader::Parse(TSecNamedCurves::GetByName("secp256k1")->GetDerEncoded()));
    std::vector<IAsn1EncodablePtr> elements;
    for (std::size_t i = 0; i < seq->GetCount(); ++i)
        elements.push_back((*seq)[i]);
    return elements;
}

IAsn1EncodablePtr Sequence(std::vector<IAsn1EncodablePtr> elements) {
    return std::make_shared<TDerSequence>(std::move(elements));
}

IAsn1EncodablePtr Integer(const char* hex) {
    return std::make_shared<TDerInteger>(TBigInteger(hex, 16));
}

IAsn1EncodablePtr Octets(const std::string& hex) {
    return std::make_shared<TDerOctetString>(THex::Decode(hex));
}

TEST(X9ECParameters, RefusesMalformedParameterSets) {
    // This is secp256k1's p. It serves as a field prime, as b and, negated, as a negative prime in
    // the cases below.
    const std::string p = "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEFFFFFC2F";
    // a is 32 zero bytes.
    const IAsn1EncodablePtr a = Octets(std::string(64, '0'));
    const IAsn1EncodablePtr oid = std::make_shared<TDerObjectIdentifier>("1.2.3");
    const struct {
        const char* fault;
        std::size_t index; // the element replaced; 99 drops the last ones instead
        IAsn1EncodablePtr replacement;
        std::string message;
    } cases[] = {
        {"version 2", 0, Integer("2"), "Bad Version in X9ECParameters"},
        {"version no integer", 0, Octets("01"), "Bad Version in X9ECParameters"},
        {"four elements", 99, nullptr, "X9ECParameters holds five or six elements"},
        {"field identifier of three elements", 1, Sequence({oid, oid, oid}),
         "A field identifier holds a field type and its parameters"},
        {"unknown field type", 1, Sequence({oid, Integer(p.c_str())}), "Unknown field type of an X9 curve"},
        {"binary field", 1, std::make_shared<TX9FieldID>(283, 5, 7, 12),
         "Curves over characteristic-two fields are not supported"},
        {"even prime", 1, std::make_shared<TX9FieldID>(TBigInteger("FFFFFFFE", 16)),
         "The prime of a prime field must be odd and above 2"},
        {"prime 1", 1, std::make_shared<TX9FieldID>(TBigInteger::One()),
         "The prime of a prime field must be odd and above 2"},
        {"negative prime", 1, std::make_shared<TX9FieldID>(TBigInteger("-" + p, 16)),
         "The prime of a prime field must be odd and above 2"},
        {"curve without b", 2, Sequence({a}), "An X9 curve holds a, b and an optional seed"},
        {"b equal to p", 2, Sequence({a, Octets(p)}), "Value Invalid in Fp Field Element, \" x \""},
        {"seed no bit string", 2, Sequence({a, Octets(std::string(63, '0') + "7"), a}),
         "Illegal Object in GetInstance: TDerOctetString"},
        {"base point no octet string", 3, Integer("4"),
         "Illegal Object in GetInstance:  TDerInteger, \"obj\""},
        {"order no integer", 4, Octets("01"), "Illegal Object in GetInstance: TDerOctetString"},
    };
    // Each case starts from a fresh copy, so exactly one change is in force at a time; index 99
    // cuts the list to four elements.
    for (const auto& c : cases) {
        std::vector<IAsn1EncodablePtr> elements = Secp256k1Elements();
        if (c.index == 99)
            elements.resize(4);
        else
            elements[c.index] = c.replacement;
        // Catching the base ECryptoException lets cases that raise different subclasses all be
        // compared by message alone.
        EXPECT_EQ(MessageOf<ECryptoException>([&] { TX9ECParameters::GetInstance(Sequence(elements)); }),
                  c.message)
            << c.fault;
    }
}

// A composite field "prime" is refused while the parameters are read, before
// any field arithmetic. Over the Carmichael number below the compressed base
// point (2, 3) of y^2 = x^3 + 1 passes Euler's test, and the square root then
// looked forever for a non-residue that no Carmichael modulus has.
TEST(X9ECParameters, RefusesACompositeFieldPrime) {
    const struct {
        const char* fault;
        const char* p;
    } cases[] = {
        // (6k+1)(12k+1)(18k+1) with three prime factors (python3), 1 mod 8.
        {"Carmichael number of 255 bits", "600003D08540832D222927A9649834AE235EDC4DC742C30CC68340419D059549"},
        // Two 128-bit primes (python3), 1 mod 8, no small factor.
        {"product of two large primes", "AB26477EB4E67F301DE0D09C389B41AC920CF197A65B0FCDDDC67277EB36FB71"},
        {"Carmichael number 561", "231"},
        {"secp256k1's p times 3", "2FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFCFFFFF48D"},
    };
    for (const auto& c : cases) {
        const TBigInteger p(c.p, 16);
        // This is the byte length of p, rounded up. For example, 0x231 = 561 has 10 bits, so it
        // takes 2 bytes.
        const std::size_t length = std::size_t(p.GetBitLength() + 7) / 8;
        std::vector<IAsn1EncodablePtr> elements = Secp256k1Elements();
        elements[1] = std::make_shared<TX9FieldID>(p);
        // a = 0 and b = 1 give y^2 = x^3 + 1.
        elements[2] = Sequence({Octets("00"), Octets("01")});
        // This is the compressed point with x = 2, padded to the field's byte length. For 561 that
        // is 02 0002.
        elements[3] = Octets("02" + std::string(2 * length - 2, '0') + "02");
        const std::string der = THex::Encode(Sequence(elements)->GetDerEncoded());
        // G is never asked for, so the refusal has to come while the field is read.
        EXPECT_EQ(MessageOf<EArgumentCryptoException>([&] { Parse(der); }),
                  "The prime of a prime field must be prime")
            << c.fault;
    }
}

// G is decoded only when first read, so a base point off the curve shows there.
TEST(X9ECParameters, ReadsABasePointOffTheCurveButRefusesToDecodeIt) {
    std::vector<IAsn1EncodablePtr> elements = Secp256k1Elements();
    std::string offCurve = Secp256k1G;
    offCurve.back() = '9';
    elements[3] = Octets(offCurve);
    // Reading succeeds: nothing decodes the base point yet.
    const IX9ECParametersPtr read = TX9ECParameters::GetInstance(Sequence(elements));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(MessageOf<EArgumentCryptoException>([&] { read->GetG(); }), "Invalid Point Coordinates");
}

// Every shortened form of secp256k1's DER, and every single-bit change of it,
// either raises a crypto exception or reads as some parameter set; none reads
// outside the input (the sanitizer build watches).
TEST(X9ECParameters, SurvivesTruncatedAndCorruptedDer) {
    const TBytes der = TSecNamedCurves::GetByName("secp256k1")->GetDerEncoded();
    // Every strict prefix, the empty one included, must raise a crypto exception from either
    // parsing or reading.
    for (std::size_t length = 0; length < der.size(); ++length)
        EXPECT_THROW(
            TX9ECParameters::GetInstance(TDerReader::Parse(TBytes(der.begin(), der.begin() + length))),
            ECryptoException)
            << "first " << length << " bytes";
    int read = 0;
    // Flips bit bit % 8 of byte bit / 8, one bit per pass. GetG is called so that base-point
    // decoding is reached too, and successful reads are counted.
    for (std::size_t bit = 0; bit < 8 * der.size(); ++bit) {
        TBytes corrupted = der;
        corrupted[bit / 8] ^= std::uint8_t(1u << (bit % 8));
        try {
            const IX9ECParametersPtr parameters = TX9ECParameters::GetInstance(TDerReader::Parse(corrupted));
            parameters->GetG();
            ++read;
        } catch (const ECryptoException&) {
        }
    }
    // The check needs only one flipped bit among the 8 * size to raise.
    EXPECT_LT(read, int(8 * der.size())) << "most changes are caught";
}

} // namespace
} // namespace qn::test
