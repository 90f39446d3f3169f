/*
 * Builds prime-field curves and the points that belong to them. Each Create constructs the curve
 * under a std::shared_ptr, makes its point at infinity, sets A and B, and lastly stores order and
 * cofactor and switches to the Jacobian-modified system. CloneCurve passes the stored q, r and
 * coefficient objects back through the same path. Every point made here refers back to the curve
 * through shared_from_this. ImportPoint copies Jacobian coordinates from another curve directly
 * and hands every other case to the generic import.
 */
#include "ec/curve/FpCurve.h"

#include "ec/field/FpFieldElement.h"
#include "ec/point/FpPoint.h"

namespace qn {

TFpCurve::TFpCurve(TCreateKey, const TBigInteger& q, const TBigInteger& r)
    : TAbstractFpCurve(q), Fm_q(q), Fm_r(r), FFieldSize(q.GetBitLength()) {}

void TFpCurve::CreateInfinity() {
    Fm_infinity = std::make_shared<TFpPoint>(shared_from_this(), nullptr, nullptr);
}

void TFpCurve::Finish(const TBigInteger& order, const TBigInteger& cofactor) {
    Fm_order = order;
    Fm_cofactor = cofactor;
    Fm_coord = COORD_JACOBIAN_MODIFIED;
}

TFpCurvePtr TFpCurve::Create(const TBigInteger& q, const TBigInteger& a, const TBigInteger& b,
                             const TBigInteger& order, const TBigInteger& cofactor) {
    // r is derived from q once here, and every element FromBigInteger makes afterwards carries it.
    auto curve = std::make_shared<TFpCurve>(TCreateKey{}, q, TFpFieldElement::CalculateResidue(q));
    // shared_from_this inside CreateInfinity needs the owner that make_shared has just built, so
    // this call cannot move into the constructor.
    curve->CreateInfinity();
    curve->Fm_a = curve->FromBigInteger(a);
    curve->Fm_b = curve->FromBigInteger(b);
    // Finish runs last, so the switch to Jacobian-modified happens after the point at infinity
    // already exists.
    curve->Finish(order, cofactor);
    return curve;
}

TFpCurvePtr TFpCurve::Create(const TBigInteger& q, const TBigInteger& a, const TBigInteger& b) {
    // Default-constructed big integers mark the order and cofactor as unknown.
    return Create(q, a, b, TBigInteger(), TBigInteger());
}

TFpCurvePtr TFpCurve::Create(const TBigInteger& q, const TBigInteger& r, const IECFieldElementPtr& a,
                             const IECFieldElementPtr& b, const TBigInteger& order,
                             const TBigInteger& cofactor) {
    auto curve = std::make_shared<TFpCurve>(TCreateKey{}, q, r);
    curve->CreateInfinity();
    curve->Fm_a = a;
    curve->Fm_b = b;
    curve->Finish(order, cofactor);
    return curve;
}

IECCurvePtr TFpCurve::CloneCurve() {
    // The clone starts in Jacobian-modified like any new curve; the configuration that asked for
    // it sets its own settings afterwards.
    return Create(Fm_q, Fm_r, Fm_a, Fm_b, Fm_order, Fm_cofactor);
}

IECPointPtr TFpCurve::CreateRawPoint(const IECFieldElementPtr& x, const IECFieldElementPtr& y,
                                     bool withCompression) {
    return std::make_shared<TFpPoint>(shared_from_this(), x, y, withCompression);
}

IECPointPtr TFpCurve::CreateRawPoint(const IECFieldElementPtr& x, const IECFieldElementPtr& y,
                                     const TZCoordsPtr& zs, bool withCompression) {
    return std::make_shared<TFpPoint>(shared_from_this(), x, y, zs, withCompression);
}

IECFieldElementPtr TFpCurve::FromBigInteger(const TBigInteger& x) {
    return std::make_shared<TFpFieldElement>(Fm_q, Fm_r, x);
}

bool TFpCurve::SupportsCoordinateSystem(std::int32_t coord) const {
    return coord == COORD_AFFINE || coord == COORD_HOMOGENEOUS || coord == COORD_JACOBIAN ||
           coord == COORD_JACOBIAN_MODIFIED;
}

// A Jacobian curve takes over the X, Y and Z of a point of another curve in any
// Jacobian system directly, without normalizing it first.
IECPointPtr TFpCurve::ImportPoint(const IECPointPtr& p) {
    // The point at infinity and points already on this curve skip the direct copy.
    if (!IsThis(p->GetCurve()) && Fm_coord == COORD_JACOBIAN && !p->GetIsInfinity()) {
        const std::int32_t otherCoord = p->GetCurveCoordinateSystem();
        if (otherCoord == COORD_JACOBIAN || otherCoord == COORD_JACOBIAN_CHUDNOVSKY ||
            otherCoord == COORD_JACOBIAN_MODIFIED) {
            // Each coordinate passes through its integer value, so the new element takes this
            // curve's q and r.
            const auto convert = [this](const IECFieldElementPtr& e) {
                return FromBigInteger(e->ToBigInteger());
            };
            // Only the first z-coordinate is carried over, which is all a plain Jacobian point
            // holds.
            auto zs = std::make_shared<TZCoords>(TZCoords{convert(p->GetZCoord(0))});
            return std::make_shared<TFpPoint>(shared_from_this(), convert(p->GetRawX()),
                                              convert(p->GetRawY()), zs, p->GetIsCompressed());
        }
    }
    return TECCurve::ImportPoint(p);
}

} // namespace qn
