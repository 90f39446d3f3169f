#pragma once

#include "ec/point/AbstractFpPoint.h"

namespace qn {

// The point class of prime-field curves: negation, addition and doubling in the
// affine (0), homogeneous (1), Jacobian (2) and Jacobian-modified (4) systems.
//
// Coordinates by system: affine (x, y); homogeneous (X, Y, [Z]) for
// (X/Z, Y/Z); Jacobian (X, Y, [Z]) for (X/Z^2, Y/Z^3); Jacobian-modified
// (X, Y, [Z, W]) with the Jacobian meaning and W = a*Z^4, where W may be null
// until it is first needed. Every derived point carries this point's
// compression flag.
class TFpPoint : public TAbstractFpPoint, public virtual IFpPoint {
  public:
    // The curve builds its point at infinity with this one and null x and y.
    TFpPoint(const IECCurvePtr& curve, const IECFieldElementPtr& x, const IECFieldElementPtr& y);
    // Raises when exactly one of x and y is null.
    TFpPoint(const IECCurvePtr& curve, const IECFieldElementPtr& x, const IECFieldElementPtr& y,
             bool withCompression);
    TFpPoint(const IECCurvePtr& curve, const IECFieldElementPtr& x, const IECFieldElementPtr& y,
             const TZCoordsPtr& zs, bool withCompression);

    IECPointPtr Detach() override;
    // In the Jacobian-modified system entry 1 is W, computed on first use.
    IECFieldElementPtr GetZCoord(std::int32_t index) override;

    IECPointPtr Add(const IECPointPtr& b) override;
    IECPointPtr Negate() override;
    IECPointPtr Twice() override;
    // 2^e * this in one loop of Jacobian-modified doublings, whatever the
    // system; converted back once at the end (one inversion when affine).
    IECPointPtr TimesPow2(std::int32_t e) override;
    // 2 * this + b; affine with a single inversion, Jacobian-modified without
    // the W of the doubling, which the addition would throw away.
    IECPointPtr TwicePlus(const IECPointPtr& b) override;
    // 3 * this, in the same way.
    IECPointPtr ThreeTimes() override;

    IECFieldElementPtr ElementTimes2(const IECFieldElementPtr& x) override { return x->Add(x); }
    IECFieldElementPtr ElementTimes3(const IECFieldElementPtr& x) override {
        return ElementTimes2(x)->Add(x);
    }
    IECFieldElementPtr ElementTimes4(const IECFieldElementPtr& x) override {
        return ElementTimes2(ElementTimes2(x));
    }
    IECFieldElementPtr ElementTimes8(const IECFieldElementPtr& x) override {
        return ElementTimes4(ElementTimes2(x));
    }
    IECFieldElementPtr TwoProductFromSquares(const IECFieldElementPtr& a, const IECFieldElementPtr& b,
                                             const IECFieldElementPtr& aSquared,
                                             const IECFieldElementPtr& bSquared) override;
    IECFieldElementPtr CalculateModifiedW(const IECFieldElementPtr& z,
                                          const IECFieldElementPtr& zSquared) override;
    IECFieldElementPtr GetModifiedW() override;
    IFpPointPtr TwiceModified(bool calculateW) override;

  private:
    IECPointPtr NewPoint(const IECCurvePtr& curve, const IECFieldElementPtr& x, const IECFieldElementPtr& y);
    IECPointPtr NewPoint(const IECCurvePtr& curve, const IECFieldElementPtr& x, const IECFieldElementPtr& y,
                         TZCoords zs);

    IECPointPtr AddAffine(const IECCurvePtr& curve, const IECPointPtr& b);
    IECPointPtr AddHomogeneous(const IECCurvePtr& curve, const IECPointPtr& b);
    IECPointPtr AddJacobian(const IECCurvePtr& curve, const IECPointPtr& b);
    IECPointPtr TwiceAffine(const IECCurvePtr& curve);
    IECPointPtr TwiceHomogeneous(const IECCurvePtr& curve);
    IECPointPtr TwiceJacobian(const IECCurvePtr& curve);
    IECPointPtr TwicePlusAffine(const IECCurvePtr& curve, const IECPointPtr& b);
    IECPointPtr TwicePlusOnLimbs(const IECCurvePtr& curve, const IECPointPtr& b);
    IECPointPtr ThreeTimesAffine(const IECCurvePtr& curve);
    IECPointPtr FromModifiedJacobian(const IECCurvePtr& curve, const IECFieldElementPtr& x,
                                     const IECFieldElementPtr& y, const IECFieldElementPtr& z,
                                     const IECFieldElementPtr& w);
};

} // namespace qn
