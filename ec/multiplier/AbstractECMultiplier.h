#pragma once

#include "ec/point/IECMultiplier.h"
#include "ec/point/IECPoint.h"

namespace qn {

// The shared part of the multipliers: zero, the point at infinity and the sign
// of k are handled here, and every result is checked to be a valid point, which
// guards against a faulty computation.
class TAbstractECMultiplier : public IECMultiplier {
  public:
    IECPointPtr Multiply(const IECPointPtr& p, const TBigInteger& k) override;

  protected:
    // k * p for k > 0 and p not the point at infinity.
    virtual IECPointPtr MultiplyPositive(const IECPointPtr& p, const TBigInteger& k) = 0;
};

} // namespace qn
