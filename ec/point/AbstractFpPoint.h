#pragma once

#include "ec/point/ECPointBase.h"

namespace qn {

// A point of a curve y^2 = x^3 + a*x + b over a prime field: the parity bit of
// the compressed encoding, the curve equation and subtraction.
class TAbstractFpPoint : public TECPointBase {
  public:
    using TECPointBase::TECPointBase;

    // The lowest bit of the affine y; the point must be normalized.
    bool GetCompressionYBit() override;
    // The curve equation in the point's own coordinates; true for infinity.
    bool SatisfiesCurveEquation() override;
    IECPointPtr Subtract(const IECPointPtr& b) override;

  protected:
    // z[0]; raises when the point carries no z-coordinate.
    IECFieldElementPtr FirstZ() const;
};

} // namespace qn
