#pragma once

#include "core/asn1/Asn1Encodable.h"
#include "core/asn1/DerSequence.h"
#include "ec/params/IX9Curve.h"
#include "ec/params/IX9FieldID.h"

namespace qn {

// X9.62's Curve ::= SEQUENCE { a FieldElement, b FieldElement, seed BIT
// STRING OPTIONAL }, each field element an OCTET STRING of the field's byte
// length. Invariant: immutable once built; Fseed is empty when absent.
class TX9Curve : public TAsn1Encodable, public IX9Curve {
  public:
    TX9Curve(const IECCurvePtr& curve, const TBytes& seed);
    // Reads a Curve over the field that fieldID names; the curve is given the
    // order and cofactor (either may be uninitialised). A prime field is
    // built; a characteristic-two field raises ENotImplementedCryptoException;
    // any other field type, a field "prime" that is even, below 3 or fails the
    // probable-prime test, a wrong element count, or a wrongly typed element
    // raises EArgumentCryptoException, and coefficients outside the field raise
    // the field element's error.
    TX9Curve(const IX9FieldIDPtr& fieldID, const TBigInteger& order, const TBigInteger& cofactor,
             const TDerSequence& seq);

    IECCurvePtr GetCurve() const override { return Fcurve; }
    TBytes GetSeed() const override { return Fseed; }
    IAsn1ObjectPtr ToAsn1Object() const override;

  private:
    static IECCurvePtr PrimeCurve(const IX9FieldIDPtr& fieldID, const TBigInteger& order,
                                  const TBigInteger& cofactor, const TDerSequence& seq);

    IECCurvePtr Fcurve;
    TBytes Fseed;
};

} // namespace qn
