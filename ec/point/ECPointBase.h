#pragma once

#include "ec/point/ECPoint.h"

namespace qn {

// Adds the point encodings and multiplication through the curve's multiplier.
class TECPointBase : public TECPoint {
  public:
    using TECPoint::GetEncoded;
    using TECPoint::TECPoint;

    TBytes GetEncoded(bool compressed) override;
    IECPointPtr Multiply(const TBigInteger& k) override;
};

} // namespace qn
