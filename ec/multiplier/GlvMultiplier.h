#pragma once

#include <memory>

#include "ec/multiplier/AbstractECMultiplier.h"
#include "ec/multiplier/IGlvEndomorphism.h"
#include "ec/point/IECCurve.h"

namespace qn {

// Multiplication through a GLV endomorphism: k = a + b lambda (mod n) with a
// and b about half as long as n, so k p = a p + b (lambda p) is computed with
// one shared run of half as many doublings (Shamir's trick).
//
// Refers to its curve without holding it: the curve holds its multiplier.
class TGlvMultiplier : public TAbstractECMultiplier {
  public:
    // Raises EArgumentCryptoException when the curve has no known order.
    TGlvMultiplier(const IECCurvePtr& curve, const IGlvEndomorphismPtr& glvEndomorphism);

  protected:
    IECPointPtr MultiplyPositive(const IECPointPtr& p, const TBigInteger& k) override;

  private:
    std::weak_ptr<IECCurve> FCurve; // non-owning
    IGlvEndomorphismPtr FGlvEndomorphism;
};

} // namespace qn
