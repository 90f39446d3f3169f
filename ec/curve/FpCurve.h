#pragma once

#include "ec/curve/AbstractFpCurve.h"

namespace qn {

class TFpCurve;
using TFpCurvePtr = std::shared_ptr<TFpCurve>;

// The short Weierstrass curve y^2 = x^3 + a x + b over GF(q). It keeps the
// reduction residue of q for every element it makes, computes in the
// Jacobian-modified system unless configured otherwise, and supports the affine,
// homogeneous, Jacobian and Jacobian-modified systems.
//
// The curve owns its point at infinity; the point refers back to it weakly.
class TFpCurve : public TAbstractFpCurve, public virtual IFpCurve {
    struct TCreateKey {};

  public:
    // Raises the field element's error when A or B is outside [0, q).
    static TFpCurvePtr Create(const TBigInteger& q, const TBigInteger& a, const TBigInteger& b,
                              const TBigInteger& order, const TBigInteger& cofactor);
    // A curve with no known order or cofactor.
    static TFpCurvePtr Create(const TBigInteger& q, const TBigInteger& a, const TBigInteger& b);
    // The clone constructor: r, a and b are taken over as they are.
    static TFpCurvePtr Create(const TBigInteger& q, const TBigInteger& r, const IECFieldElementPtr& a,
                              const IECFieldElementPtr& b, const TBigInteger& order,
                              const TBigInteger& cofactor);

    // Use Create: the curve must be owned by a std::shared_ptr before its point
    // at infinity can refer back to it.
    TFpCurve(TCreateKey, const TBigInteger& q, const TBigInteger& r);

    IECCurvePtr CloneCurve() override;
    IECPointPtr CreateRawPoint(const IECFieldElementPtr& x, const IECFieldElementPtr& y,
                               bool withCompression) override;
    IECPointPtr CreateRawPoint(const IECFieldElementPtr& x, const IECFieldElementPtr& y,
                               const TZCoordsPtr& zs, bool withCompression) override;
    std::int32_t GetFieldSize() const override { return FFieldSize; }
    IECPointPtr GetInfinity() const override { return Fm_infinity; }
    IECFieldElementPtr FromBigInteger(const TBigInteger& x) override;
    bool SupportsCoordinateSystem(std::int32_t coord) const override;
    IECPointPtr ImportPoint(const IECPointPtr& p) override;
    TBigInteger GetQ() const override { return Fm_q; }

  private:
    // The point at infinity is made first, before the coefficients, while the
    // coordinate system is still affine: it carries no z-coordinates.
    void CreateInfinity();
    void Finish(const TBigInteger& order, const TBigInteger& cofactor);

    TBigInteger Fm_q;
    TBigInteger Fm_r; // uninitialised when q has no residue
    std::int32_t FFieldSize;
    IECPointPtr Fm_infinity;
};

} // namespace qn
