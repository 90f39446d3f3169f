#pragma once

#include "core/asn1/IAsn1Encodable.h"
#include "core/bigint/BigInteger.h"
#include "ec/params/IX9Curve.h"
#include "ec/params/IX9ECPoint.h"
#include "ec/params/IX9FieldID.h"
#include "ec/point/IECCurve.h"

namespace qn {

// A named curve's parameter set in the form of ANSI X9.62: the curve, its
// base point G, the order n of G, the cofactor h, the seed and the identifier
// of the curve's field.
class IX9ECParameters : public virtual IAsn1Encodable {
  public:
    virtual IECCurvePtr GetCurve() const = 0;
    // G, normalised; decoded from its encoding on first use, then the same
    // point object on every call.
    virtual IECPointPtr GetG() const = 0;
    // Uninitialised when the parameter set has no cofactor.
    virtual TBigInteger GetH() const = 0;
    virtual TBigInteger GetN() const = 0;
    virtual IX9ECPointPtr GetBaseEntry() const = 0;
    // A new X9.62 Curve value of the curve and the seed.
    virtual IX9CurvePtr GetCurveEntry() const = 0;
    virtual IX9FieldIDPtr GetFieldIDEntry() const = 0;
    // Empty when the curve has no seed (secp256k1 has none).
    virtual TBytes GetSeed() const = 0;
};

using IX9ECParametersPtr = std::shared_ptr<IX9ECParameters>;

} // namespace qn
