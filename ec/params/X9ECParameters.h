#pragma once

#include "core/asn1/Asn1Encodable.h"
#include "core/asn1/DerSequence.h"
#include "ec/params/IX9ECParameters.h"

namespace qn {

class TX9ECParameters;
using TX9ECParametersPtr = std::shared_ptr<TX9ECParameters>;

// X9.62's ECParameters ::= SEQUENCE { version INTEGER (1), fieldID, curve,
// base ECPoint, order INTEGER, cofactor INTEGER OPTIONAL }. Invariant:
// immutable once built (G's holder only caches its decoded point); FfieldID
// describes Fcurve's field; Fh is uninitialised when the cofactor is absent,
// Fseed empty when the seed is.
class TX9ECParameters : public TAsn1Encodable, public IX9ECParameters {
  public:
    // The field identifier is taken from the curve's field: a prime field, or
    // a characteristic-two field reduced by a trinomial or pentanomial; any
    // other field raises EArgumentCryptoException.
    TX9ECParameters(const IECCurvePtr& curve, const IX9ECPointPtr& g, const TBigInteger& n,
                    const TBigInteger& h, const TBytes& seed = {});
    // G held as its uncompressed encoding.
    TX9ECParameters(const IECCurvePtr& curve, const IECPointPtr& g, const TBigInteger& n,
                    const TBigInteger& h = TBigInteger(), const TBytes& seed = {});

    IECCurvePtr GetCurve() const override { return Fcurve; }
    IECPointPtr GetG() const override { return Fg->GetPoint(); }
    TBigInteger GetH() const override { return Fh; }
    TBigInteger GetN() const override { return Fn; }
    IX9ECPointPtr GetBaseEntry() const override { return Fg; }
    IX9CurvePtr GetCurveEntry() const override;
    IX9FieldIDPtr GetFieldIDEntry() const override { return FfieldID; }
    TBytes GetSeed() const override { return Fseed; }
    IAsn1ObjectPtr ToAsn1Object() const override;

    // None gives none and a parameter set itself. A sequence is read as
    // ECParameters: a version other than the integer 1 raises
    // EArgumentCryptoException with "Bad Version in X9ECParameters"; a wrong
    // element count or a wrongly typed element raises EArgumentCryptoException,
    // and the curve's own errors pass through (see TX9Curve). G is decoded
    // only when first asked for.
    static IX9ECParametersPtr GetInstance(const IAsn1EncodablePtr& obj);

  private:
    TX9ECParameters(const IX9FieldIDPtr& fieldID, const IECCurvePtr& curve, const IX9ECPointPtr& g,
                    const TBigInteger& n, const TBigInteger& h, const TBytes& seed);
    static TX9ECParametersPtr FromSequence(const TDerSequence& seq);
    static IX9FieldIDPtr FieldIDOf(const IECCurvePtr& curve);

    IX9FieldIDPtr FfieldID;
    IECCurvePtr Fcurve;
    IX9ECPointPtr Fg;
    TBigInteger Fn;
    TBigInteger Fh;
    TBytes Fseed;
};

} // namespace qn
