/*
 * Converts between X9.62's Curve sequence and a curve object. The decoding constructor checks the
 * element count and the field type. PrimeCurve then reads p from the field identifier, checks it,
 * and builds the prime-field curve from the a and b octet strings. The seed is taken from a third
 * element when one is present. ToAsn1Object goes the other way, writing a and b as octet strings
 * of their field encodings and the seed only when it is non-empty.
 */
#include "ec/params/X9Curve.h"

#include "core/asn1/Asn1OctetString.h"
#include "core/asn1/DerBitString.h"
#include "core/asn1/DerInteger.h"
#include "core/asn1/DerOctetString.h"
#include "ec/curve/FpCurve.h"
#include "ec/params/X9ObjectIdentifiers.h"
#include "platform/Exceptions.h"

namespace qn {

namespace {

// The sign argument 1 reads the octets as an unsigned magnitude, so a leading byte of 0xFF still
// gives a positive coefficient rather than a negative one.
TBigInteger UnsignedOctets(const IAsn1EncodablePtr& element) {
    return TBigInteger(1, TAsn1OctetString::GetInstance(element)->GetOctets());
}

// A composite passes the primality test with a chance below 2^-100.
constexpr std::int32_t PrimeCertainty = 100;

bool IsFieldType(const IX9FieldIDPtr& fieldID, const IDerObjectIdentifierPtr& type) {
    return fieldID->GetIdentifier()->Equals(type.get());
}

} // namespace

TX9Curve::TX9Curve(const IECCurvePtr& curve, const TBytes& seed) : Fcurve(curve), Fseed(seed) {}

TX9Curve::TX9Curve(const IX9FieldIDPtr& fieldID, const TBigInteger& order, const TBigInteger& cofactor,
                   const TDerSequence& seq) {
    if (seq.GetCount() != 2 && seq.GetCount() != 3)
        throw EArgumentCryptoException("An X9 curve holds a, b and an optional seed");
    // Characteristic-two is tested before the prime-field check, so such a field raises the
    // not-implemented error instead of the unknown-field error.
    if (IsFieldType(fieldID, TX9ObjectIdentifiers::CharacteristicTwoField))
        throw ENotImplementedCryptoException("Curves over characteristic-two fields are not supported");
    if (!IsFieldType(fieldID, TX9ObjectIdentifiers::PrimeField))
        throw EArgumentCryptoException("Unknown field type of an X9 curve");
    Fcurve = PrimeCurve(fieldID, order, cofactor, seq);
    if (seq.GetCount() == 3)
        Fseed = TDerBitString::GetInstance(seq[2])->GetBytes();
}

IECCurvePtr TX9Curve::PrimeCurve(const IX9FieldIDPtr& fieldID, const TBigInteger& order,
                                 const TBigInteger& cofactor, const TDerSequence& seq) {
    const TBigInteger p = TDerInteger::GetInstance(fieldID->GetParameters())->GetValue();
    // The field arithmetic needs an odd prime modulus: over a composite one
    // the square root of a compressed base point never finds the non-residue it
    // looks for. So p is tested before anything computes with it.
    if (p.GetSignValue() <= 0 || !p.TestBit(0) || p.GetBitLength() < 2)
        throw EArgumentCryptoException("The prime of a prime field must be odd and above 2");
    if (!p.IsProbablePrime(PrimeCertainty))
        throw EArgumentCryptoException("The prime of a prime field must be prime");
    return TFpCurve::Create(p, UnsignedOctets(seq[0]), UnsignedOctets(seq[1]), order, cofactor);
}

IAsn1ObjectPtr TX9Curve::ToAsn1Object() const {
    std::vector<IAsn1EncodablePtr> elements{std::make_shared<TDerOctetString>(Fcurve->GetA()->GetEncoded()),
                                            std::make_shared<TDerOctetString>(Fcurve->GetB()->GetEncoded())};
    // An empty seed is left out entirely, so decoding the result gives a two-element sequence and
    // an empty seed again.
    if (!Fseed.empty())
        elements.push_back(std::make_shared<TDerBitString>(Fseed));
    return std::make_shared<TDerSequence>(std::move(elements));
}

} // namespace qn
