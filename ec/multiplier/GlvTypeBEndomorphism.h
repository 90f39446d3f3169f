#pragma once

#include "ec/multiplier/GlvTypeBParameters.h"
#include "ec/multiplier/IGlvEndomorphism.h"
#include "ec/point/IECCurve.h"

namespace qn {

// The type-B GLV endomorphism of a curve: the point map (x, y) -> (beta x, y)
// and the split of a scalar into two halves. Holds the curve its beta element
// belongs to; that curve does not hold the endomorphism (a configured clone of
// it does), so there is no cycle.
class TGlvTypeBEndomorphism : public IGlvTypeBEndomorphism {
  public:
    TGlvTypeBEndomorphism(const IECCurvePtr& curve, const IGlvTypeBParametersPtr& parameters);

    bool GetHasEfficientPointMap() override { return true; }
    IECPointMapPtr GetPointMap() override { return Fm_pointMap; }
    TBigInteger MultiplyShiftRound(const TBigInteger& k, const TBigInteger& g, std::int32_t t) override;
    // (a, b) with a + b lambda = k (mod n): the coefficients b1, b2 of k in the
    // lattice basis are rounded and the lattice point they name is subtracted.
    std::array<TBigInteger, 2> DecomposeScalar(const TBigInteger& k) override;

  private:
    IGlvTypeBParametersPtr Fm_parameters;
    IECPointMapPtr Fm_pointMap;
    IECCurvePtr Fm_curve; // held
};

} // namespace qn
