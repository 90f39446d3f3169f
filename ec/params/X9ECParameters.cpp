/*
 * Builds and reads X9.62 ECParameters. Built from a curve, the public constructors derive the
 * field identifier through FieldIDOf and wrap a plain base point as its encoding. Read from a
 * sequence, FromSequence first takes the field identifier, order and cofactor, lets TX9Curve build
 * the curve from them, and wraps G so that it is decoded through that curve only later.
 * ToAsn1Object writes the layout back, leaving out an absent cofactor.
 */
#include "ec/params/X9ECParameters.h"

#include <cassert>

#include "core/asn1/Asn1OctetString.h"
#include "core/asn1/DerInteger.h"
#include "ec/params/X9Curve.h"
#include "ec/params/X9ECPoint.h"
#include "ec/params/X9FieldID.h"
#include "ec/point/ECAlgorithms.h"
#include "platform/Exceptions.h"

namespace qn {

namespace {

// X9.62 section 6.4: version 1 is ecpVer1, the only one defined.
constexpr std::int32_t Version = 1;

// Because of the dynamic cast, an element that is not a DER integer counts as a bad version, just
// like an integer other than 1.
bool IsVersionOne(const IAsn1EncodablePtr& element) {
    const auto version = std::dynamic_pointer_cast<IDerInteger>(element);
    return version && version->GetValue() == TBigInteger::One();
}

// An element that already is a point holder is reused as it is; otherwise it must be an octet
// string, whose bytes are kept with the curve for decoding later.
IX9ECPointPtr BasePointOf(const IECCurvePtr& curve, const IAsn1EncodablePtr& element) {
    if (auto point = std::dynamic_pointer_cast<IX9ECPoint>(element))
        return point;
    return std::make_shared<TX9ECPoint>(curve, TAsn1OctetString::GetInstance(element));
}

} // namespace

TX9ECParameters::TX9ECParameters(const IECCurvePtr& curve, const IX9ECPointPtr& g, const TBigInteger& n,
                                 const TBigInteger& h, const TBytes& seed)
    : TX9ECParameters(FieldIDOf(curve), curve, g, n, h, seed) {}

TX9ECParameters::TX9ECParameters(const IECCurvePtr& curve, const IECPointPtr& g, const TBigInteger& n,
                                 const TBigInteger& h, const TBytes& seed)
    : TX9ECParameters(curve, std::make_shared<TX9ECPoint>(g), n, h, seed) {}

TX9ECParameters::TX9ECParameters(const IX9FieldIDPtr& fieldID, const IECCurvePtr& curve,
                                 const IX9ECPointPtr& g, const TBigInteger& n, const TBigInteger& h,
                                 const TBytes& seed)
    : FfieldID(fieldID), Fcurve(curve), Fg(g), Fn(n), Fh(h), Fseed(seed) {
    assert(Fcurve && Fg && "a parameter set has a curve and a base point");
}

// A prime field is named by its characteristic; a binary polynomial field by
// its degree m and the middle exponents of x^m + x^k + 1 or
// x^m + x^k3 + x^k2 + x^k1 + 1 (X9.62, section 6.3).
IX9FieldIDPtr TX9ECParameters::FieldIDOf(const IECCurvePtr& curve) {
    assert(curve);
    const IFiniteFieldPtr field = curve->GetField();
    if (TECAlgorithms::IsFpField(field))
        return std::make_shared<TX9FieldID>(field->GetCharacteristic());
    if (!TECAlgorithms::IsF2mField(field))
        throw EArgumentCryptoException("\"curve\" is of an unsupported type");
    // The degree is the last exponent and the inner exponents start at index 1: three exponents
    // give m = exponents[2] and k = exponents[1], five give m = exponents[4] and k1..k3 =
    // exponents[1..3]; index 0 is never read.
    const std::vector<std::int32_t> exponents =
        std::dynamic_pointer_cast<IPolynomialExtensionField>(field)->GetMinimalPolynomialExponents();
    if (exponents.size() == 3)
        return std::make_shared<TX9FieldID>(exponents[2], exponents[1]);
    if (exponents.size() == 5)
        return std::make_shared<TX9FieldID>(exponents[4], exponents[1], exponents[2], exponents[3]);
    throw EArgumentCryptoException("Only trinomial and pentomial curves are supported");
}

IX9CurvePtr TX9ECParameters::GetCurveEntry() const {
    return std::make_shared<TX9Curve>(Fcurve, Fseed);
}

IAsn1ObjectPtr TX9ECParameters::ToAsn1Object() const {
    // Each call builds a fresh curve entry from Fcurve and Fseed, so the encoded curve carries the
    // seed these parameters hold.
    std::vector<IAsn1EncodablePtr> elements{std::make_shared<TDerInteger>(Version), FfieldID, GetCurveEntry(),
                                            Fg, std::make_shared<TDerInteger>(Fn)};
    // The cofactor is written only when initialised, which FromSequence reads back as the sixth
    // element.
    if (Fh.GetIsInitialized())
        elements.push_back(std::make_shared<TDerInteger>(Fh));
    return std::make_shared<TDerSequence>(std::move(elements));
}

IX9ECParametersPtr TX9ECParameters::GetInstance(const IAsn1EncodablePtr& obj) {
    if (auto parameters = std::dynamic_pointer_cast<IX9ECParameters>(obj))
        return parameters;
    const TDerSequencePtr seq = TDerSequence::GetInstance(obj);
    // Null comes back only when TDerSequence::GetInstance yields nothing for obj.
    return seq ? FromSequence(*seq) : nullptr;
}

// The curve needs the field identifier to read a and b, and takes n and h as
// its order and cofactor; G is decoded through that curve when first asked for.
TX9ECParametersPtr TX9ECParameters::FromSequence(const TDerSequence& seq) {
    if (seq.GetCount() != 5 && seq.GetCount() != 6)
        throw EArgumentCryptoException("X9ECParameters holds five or six elements");
    if (!IsVersionOne(seq[0]))
        throw EArgumentCryptoException("Bad Version in X9ECParameters");
    const IX9FieldIDPtr fieldID = TX9FieldID::GetInstance(seq[1]);
    const TBigInteger n = TDerInteger::GetInstance(seq[4])->GetValue();
    // A five-element sequence leaves h uninitialised, which both the curve and ToAsn1Object treat
    // as no cofactor.
    const TBigInteger h = seq.GetCount() == 6 ? TDerInteger::GetInstance(seq[5])->GetValue() : TBigInteger();
    const TDerSequencePtr curveSeq = TDerSequence::GetInstance(seq[2]);
    const TX9Curve x9Curve(fieldID, n, h, *curveSeq);
    const IECCurvePtr curve = x9Curve.GetCurve();
    // The private constructor is reached through new because std::make_shared cannot call it.
    return TX9ECParametersPtr(
        new TX9ECParameters(fieldID, curve, BasePointOf(curve, seq[3]), n, h, x9Curve.GetSeed()));
}

} // namespace qn
