#pragma once

#include "ec/params/IECDomainParameters.h"

namespace qn {

// Domain parameters of an elliptic-curve key. Invariant: the curve and G are
// present, G is held in affine (normalised) form, n and h are initialised, and
// the seed is the object's own copy. Immutable once built.
class TECDomainParameters : public IECDomainParameters {
  public:
    // Checks in argument order: an absent curve or G, or an uninitialised n or
    // h, raises EArgumentNilCryptoException.
    TECDomainParameters(IECCurvePtr curve, const IECPointPtr& g, const TBigInteger& n,
                        const TBigInteger& h = TBigInteger::One(), const TBytes& seed = {});

    IECCurvePtr GetCurve() const override { return Fcurve; }
    IECPointPtr GetG() const override { return Fg; }
    TBigInteger GetH() const override { return Fh; }
    TBigInteger GetN() const override { return Fn; }
    TBytes GetSeed() const override { return Fseed; }

    bool Equals(const IECDomainParametersPtr& other) const override;
    std::int32_t GetHashCode() const override;

  private:
    IECCurvePtr Fcurve;
    TBytes Fseed;
    IECPointPtr Fg;
    TBigInteger Fn;
    TBigInteger Fh;
};

} // namespace qn
