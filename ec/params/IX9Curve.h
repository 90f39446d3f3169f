#pragma once

#include "core/asn1/IAsn1Encodable.h"
#include "ec/point/IECCurve.h"

namespace qn {

// X9.62's Curve: the coefficients a and b of a curve and its optional seed.
class IX9Curve : public virtual IAsn1Encodable {
  public:
    virtual IECCurvePtr GetCurve() const = 0;
    // Empty when the curve has no seed.
    virtual TBytes GetSeed() const = 0;
};

using IX9CurvePtr = std::shared_ptr<IX9Curve>;

} // namespace qn
