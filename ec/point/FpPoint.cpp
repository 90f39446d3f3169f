#include "ec/point/FpPoint.h"

#include <initializer_list>
#include <optional>
#include <type_traits>
#include <utility>

#include "ec/field/FoldReduction.h"
#include "ec/field/FpFieldElement.h"
#include "ec/point/ElementArithmetic.h"
#include "ec/point/JacobianFormulas.h"
#include "platform/Exceptions.h"

namespace qn {

namespace {

using TElementFormulas = TJacobianFormulas<TElementArithmetic>;
using TElementPoint = TElementFormulas::TPoint;

// The formulas on the elements of point's field, small multiples formed by the
// point's ElementTimes operations.
TElementFormulas FormulasOn(TFpPoint& point) {
    return TElementFormulas(TElementArithmetic(point));
}

// z[0] of the other operand of an addition, which must be a point of the same
// curve and so carry the same z-coordinates as this one.
IECFieldElementPtr FirstZOf(const IECPointPtr& p) {
    const TZCoordsPtr zs = p->GetRawZCoords();
    if (zs->empty() || !(*zs)[0])
        throw EInvalidOperationCryptoException("Point has no z-coordinate in a projective coordinate system");
    return (*zs)[0];
}

// The shorter of a and -a decides which one a product is formed with; for
// a = -3 that is a multiplication by 3.
bool NegationIsShorter(const IECFieldElementPtr& a, const IECFieldElementPtr& aNeg) {
    return aNeg->GetBitLength() < a->GetBitLength();
}

// The element x as a TFpFieldElement of a field with limb arithmetic
// (TFoldReduction), or null.
const TFpFieldElement* LimbField(const IECFieldElementPtr& x) {
    const auto* field = dynamic_cast<const TFpFieldElement*>(x.get());
    return field && field->GetFoldReduction() ? field : nullptr;
}

// Each element's value into its limbs of TLimbField (a TFoldLimbs); false
// when one is too long to be an element of the field.
template <typename TLimbField>
bool LoadLimbs(
    std::initializer_list<std::pair<const IECFieldElementPtr*, typename TLimbField::TValue*>> elements) {
    for (const auto& [element, limbs] : elements) {
        const TBigInteger value = (*element)->ToBigInteger();
        if (!TLimbField::TakesOperand(value.GetMagnitude().size()))
            return false;
        *limbs = TLimbField::Load(value.GetMagnitude());
    }
    return true;
}

// The element of field whose value has the limbs x.
template <typename TLimbField>
IECFieldElementPtr ToElement(const TFpFieldElement& field, const typename TLimbField::TValue& x) {
    return field.NewElement(TLimbField::ToBigInteger(x));
}

// TJacobianFormulas::DoubleTimes on the limbs of p's field when it has them
// (secp256k1's): the same formulas on the same values, without a new element
// for every intermediate value. Nothing when the field has no limb arithmetic
// (p is unchanged); else whether 2^e p is finite, and then p holds it.
std::optional<bool> DoubleTimesOnLimbs(TElementPoint& p, std::int32_t e) {
    const TFpFieldElement* field = LimbField(p.x);
    if (!field)
        return std::nullopt;
    return field->GetFoldReduction()->WithLimbs([&](const auto& limbField) -> std::optional<bool> {
        using TLimbField = std::decay_t<decltype(limbField)>;
        typename TJacobianFormulas<TLimbField>::TPoint limbs{};
        if (!LoadLimbs<TLimbField>({{&p.x, &limbs.x}, {&p.y, &limbs.y}, {&p.z, &limbs.z}, {&p.w, &limbs.w}}))
            return std::nullopt;
        if (!TJacobianFormulas<TLimbField>(limbField).DoubleTimes(limbs, e))
            return false;
        // field is p.x's element: the new elements are all made before p.x
        // lets go of it.
        p = TElementPoint{ToElement<TLimbField>(*field, limbs.x), ToElement<TLimbField>(*field, limbs.y),
                          ToElement<TLimbField>(*field, limbs.z), ToElement<TLimbField>(*field, limbs.w)};
        return true;
    });
}

} // namespace

TFpPoint::TFpPoint(const IECCurvePtr& curve, const IECFieldElementPtr& x, const IECFieldElementPtr& y)
    : TFpPoint(curve, x, y, false) {}

TFpPoint::TFpPoint(const IECCurvePtr& curve, const IECFieldElementPtr& x, const IECFieldElementPtr& y,
                   bool withCompression)
    : TAbstractFpPoint(curve, x, y, withCompression) {
    if ((x == nullptr) != (y == nullptr))
        throw EArgumentCryptoException("Exactly one of the Field Elements is Nil");
}

TFpPoint::TFpPoint(const IECCurvePtr& curve, const IECFieldElementPtr& x, const IECFieldElementPtr& y,
                   const TZCoordsPtr& zs, bool withCompression)
    : TAbstractFpPoint(curve, x, y, zs, withCompression) {}

IECPointPtr TFpPoint::NewPoint(const IECCurvePtr& curve, const IECFieldElementPtr& x,
                               const IECFieldElementPtr& y) {
    return std::make_shared<TFpPoint>(curve, x, y, Fm_withCompression);
}

IECPointPtr TFpPoint::NewPoint(const IECCurvePtr& curve, const IECFieldElementPtr& x,
                               const IECFieldElementPtr& y, TZCoords zs) {
    return std::make_shared<TFpPoint>(curve, x, y, std::make_shared<TZCoords>(std::move(zs)),
                                      Fm_withCompression);
}

IECPointPtr TFpPoint::Detach() {
    return std::make_shared<TFpPoint>(nullptr, GetAffineXCoord(), GetAffineYCoord(), false);
}

IECFieldElementPtr TFpPoint::GetZCoord(std::int32_t index) {
    if (index == 1 && Fm_zs->size() > 1 && GetCurveCoordinateSystem() == IECCurve::COORD_JACOBIAN_MODIFIED)
        return GetModifiedW();
    return TAbstractFpPoint::GetZCoord(index);
}

IECFieldElementPtr TFpPoint::TwoProductFromSquares(const IECFieldElementPtr& a, const IECFieldElementPtr& b,
                                                   const IECFieldElementPtr& aSquared,
                                                   const IECFieldElementPtr& bSquared) {
    return a->Add(b)->Square()->Subtract(aSquared)->Subtract(bSquared);
}

IECFieldElementPtr TFpPoint::CalculateModifiedW(const IECFieldElementPtr& z,
                                                const IECFieldElementPtr& zSquared) {
    const IECFieldElementPtr a4 = RequireCurve()->GetA();
    if (a4->GetIsZero() || z->GetIsOne())
        return a4;
    const IECFieldElementPtr z2 = zSquared ? zSquared : z->Square();
    const IECFieldElementPtr w = z2->Square();
    const IECFieldElementPtr a4Neg = a4->Negate();
    if (NegationIsShorter(a4, a4Neg))
        return w->Multiply(a4Neg)->Negate();
    return w->Multiply(a4);
}

// W lives in the point's own z-array, which Negate and the scalings share, so
// every point that shares the array sees it once it is computed. It depends
// only on Z and a, so a second computation stores the same value.
IECFieldElementPtr TFpPoint::GetModifiedW() {
    if (Fm_zs->size() < 2)
        throw EInvalidOperationCryptoException("Point has no W coordinate");
    IECFieldElementPtr& w = (*Fm_zs)[1];
    if (!w)
        w = CalculateModifiedW((*Fm_zs)[0], nullptr);
    return w;
}

IECPointPtr TFpPoint::Negate() {
    if (GetIsInfinity())
        return Self();
    const IECCurvePtr curve = RequireCurve();
    if (curve->GetCoordinateSystem() == IECCurve::COORD_AFFINE)
        return NewPoint(curve, Fm_x, Fm_y->Negate());
    return std::make_shared<TFpPoint>(curve, Fm_x, Fm_y->Negate(), Fm_zs, Fm_withCompression);
}

IECPointPtr TFpPoint::Add(const IECPointPtr& b) {
    if (GetIsInfinity())
        return b;
    if (b->GetIsInfinity())
        return Self();
    if (b.get() == static_cast<const IECPoint*>(this))
        return Twice();
    const IECCurvePtr curve = RequireCurve();
    switch (curve->GetCoordinateSystem()) {
    case IECCurve::COORD_AFFINE:
        return AddAffine(curve, b);
    case IECCurve::COORD_HOMOGENEOUS:
        return AddHomogeneous(curve, b);
    case IECCurve::COORD_JACOBIAN:
    case IECCurve::COORD_JACOBIAN_MODIFIED:
        return AddJacobian(curve, b);
    default:
        throw EInvalidOperationCryptoException("UnSupported Coordinate System");
    }
}

// Chord rule: gamma = (y2 - y1) / (x2 - x1), x3 = gamma^2 - x1 - x2,
// y3 = gamma (x1 - x3) - y1.
IECPointPtr TFpPoint::AddAffine(const IECCurvePtr& curve, const IECPointPtr& b) {
    const IECFieldElementPtr &x1 = Fm_x, &y1 = Fm_y;
    const IECFieldElementPtr x2 = b->GetRawX(), y2 = b->GetRawY();
    const IECFieldElementPtr dx = x2->Subtract(x1), dy = y2->Subtract(y1);
    if (dx->GetIsZero())
        return dy->GetIsZero() ? Twice() : curve->GetInfinity();
    const IECFieldElementPtr gamma = dy->Divide(dx);
    const IECFieldElementPtr x3 = gamma->Square()->Subtract(x1)->Subtract(x2);
    const IECFieldElementPtr y3 = gamma->Multiply(x1->Subtract(x3))->Subtract(y1);
    return NewPoint(curve, x3, y3);
}

// Homogeneous addition: the operands are brought to the common denominator
// Z1*Z2 (u and v are the cross-multiplied differences of y and x), skipping
// every product with a Z that is one.
IECPointPtr TFpPoint::AddHomogeneous(const IECCurvePtr& curve, const IECPointPtr& b) {
    const IECFieldElementPtr &x1 = Fm_x, &y1 = Fm_y;
    const IECFieldElementPtr x2 = b->GetRawX(), y2 = b->GetRawY();
    const IECFieldElementPtr z1 = FirstZ(), z2 = FirstZOf(b);
    const bool z1IsOne = z1->GetIsOne(), z2IsOne = z2->GetIsOne();

    const IECFieldElementPtr y2s = z1IsOne ? y2 : y2->Multiply(z1);
    const IECFieldElementPtr y1s = z2IsOne ? y1 : y1->Multiply(z2);
    const IECFieldElementPtr u = y2s->Subtract(y1s);
    const IECFieldElementPtr x2s = z1IsOne ? x2 : x2->Multiply(z1);
    const IECFieldElementPtr x1s = z2IsOne ? x1 : x1->Multiply(z2);
    const IECFieldElementPtr v = x2s->Subtract(x1s);
    if (v->GetIsZero())
        return u->GetIsZero() ? Twice() : curve->GetInfinity();

    const IECFieldElementPtr w = z1IsOne ? z2 : (z2IsOne ? z1 : z1->Multiply(z2));
    const IECFieldElementPtr vSquared = v->Square();
    const IECFieldElementPtr vCubed = vSquared->Multiply(v);
    const IECFieldElementPtr vSquaredX1s = vSquared->Multiply(x1s);
    const IECFieldElementPtr aa =
        u->Square()->Multiply(w)->Subtract(vCubed)->Subtract(ElementTimes2(vSquaredX1s));
    const IECFieldElementPtr x3 = v->Multiply(aa);
    const IECFieldElementPtr y3 = vSquaredX1s->Subtract(aa)->MultiplyMinusProduct(u, y1s, vCubed);
    const IECFieldElementPtr z3 = vCubed->Multiply(w);
    return NewPoint(curve, x3, y3, {z3});
}

// Jacobian addition (also for the modified system, which then computes a fresh
// W for the sum; the operands' W are never read), as TJacobianFormulas::Add.
IECPointPtr TFpPoint::AddJacobian(const IECCurvePtr& curve, const IECPointPtr& b) {
    const TElementPoint p1{Fm_x, Fm_y, FirstZ(), nullptr};
    const TElementPoint p2{b->GetRawX(), b->GetRawY(), FirstZOf(b), nullptr};
    TElementPoint sum;
    std::optional<IECFieldElementPtr> zSquared;
    switch (FormulasOn(*this).Add(p1, p2, sum, zSquared)) {
    case TJacobianSum::Doubling:
        return Twice();
    case TJacobianSum::Infinity:
        return curve->GetInfinity();
    case TJacobianSum::Sum:
        break;
    }
    if (curve->GetCoordinateSystem() == IECCurve::COORD_JACOBIAN_MODIFIED)
        return NewPoint(curve, sum.x, sum.y, {sum.z, CalculateModifiedW(sum.z, zSquared.value_or(nullptr))});
    return NewPoint(curve, sum.x, sum.y, {sum.z});
}

IECPointPtr TFpPoint::Twice() {
    if (GetIsInfinity())
        return Self();
    const IECCurvePtr curve = RequireCurve();
    if (Fm_y->GetIsZero())
        return curve->GetInfinity();
    switch (curve->GetCoordinateSystem()) {
    case IECCurve::COORD_AFFINE:
        return TwiceAffine(curve);
    case IECCurve::COORD_HOMOGENEOUS:
        return TwiceHomogeneous(curve);
    case IECCurve::COORD_JACOBIAN:
        return TwiceJacobian(curve);
    case IECCurve::COORD_JACOBIAN_MODIFIED:
        return TwiceModified(true);
    default:
        throw EInvalidOperationCryptoException("UnSupported Coordinate System");
    }
}

// Tangent rule: gamma = (3 x1^2 + a) / 2 y1, x3 = gamma^2 - 2 x1,
// y3 = gamma (x1 - x3) - y1.
IECPointPtr TFpPoint::TwiceAffine(const IECCurvePtr& curve) {
    const IECFieldElementPtr &x1 = Fm_x, &y1 = Fm_y;
    const IECFieldElementPtr gamma =
        ElementTimes3(x1->Square())->Add(curve->GetA())->Divide(ElementTimes2(y1));
    const IECFieldElementPtr x3 = gamma->Square()->Subtract(ElementTimes2(x1));
    const IECFieldElementPtr y3 = gamma->Multiply(x1->Subtract(x3))->Subtract(y1);
    return NewPoint(curve, x3, y3);
}

// Homogeneous doubling: w = a Z^2 + 3 X^2 is the tangent's slope numerator,
// s = Y Z, t = Y s, B = X t, h = w^2 - 8 B; then X3 = 2 h s,
// Y3 = (4 B - h) w - 8 t^2, Z3 = 8 s^3.
IECPointPtr TFpPoint::TwiceHomogeneous(const IECCurvePtr& curve) {
    const IECFieldElementPtr &x1 = Fm_x, &y1 = Fm_y;
    const IECFieldElementPtr z1 = FirstZ();
    const bool z1IsOne = z1->GetIsOne();

    IECFieldElementPtr w = curve->GetA();
    if (!w->GetIsZero() && !z1IsOne)
        w = w->Multiply(z1->Square());
    w = w->Add(ElementTimes3(x1->Square()));

    const IECFieldElementPtr s = z1IsOne ? y1 : y1->Multiply(z1);
    const IECFieldElementPtr t = z1IsOne ? y1->Square() : s->Multiply(y1);
    const IECFieldElementPtr fourB = ElementTimes4(x1->Multiply(t));
    const IECFieldElementPtr h = w->Square()->Subtract(ElementTimes2(fourB));
    const IECFieldElementPtr twoS = ElementTimes2(s);
    const IECFieldElementPtr x3 = h->Multiply(twoS);
    const IECFieldElementPtr twoT = ElementTimes2(t);
    const IECFieldElementPtr y3 = fourB->Subtract(h)->Multiply(w)->Subtract(ElementTimes2(twoT->Square()));
    const IECFieldElementPtr fourSSquared = z1IsOne ? ElementTimes2(twoT) : twoS->Square();
    const IECFieldElementPtr z3 = ElementTimes2(fourSSquared)->Multiply(s);
    return NewPoint(curve, x3, y3, {z3});
}

// Jacobian doubling: M = 3 X^2 + a Z^4 (for a = -3 factored as
// 3 (X + Z^2)(X - Z^2)), S = 4 X Y^2, T = Y^4; X3 = M^2 - 2 S,
// Y3 = (S - X3) M - 8 T, Z3 = 2 Y Z.
IECPointPtr TFpPoint::TwiceJacobian(const IECCurvePtr& curve) {
    const IECFieldElementPtr &x1 = Fm_x, &y1 = Fm_y;
    const IECFieldElementPtr z1 = FirstZ();
    const bool z1IsOne = z1->GetIsOne();
    const IECFieldElementPtr y1Squared = y1->Square();
    const IECFieldElementPtr t = y1Squared->Square();
    const IECFieldElementPtr a4 = curve->GetA();
    const IECFieldElementPtr a4Neg = a4->Negate();

    IECFieldElementPtr m, s;
    if (a4Neg->ToBigInteger().Equals(TBigInteger::GetThree())) {
        const IECFieldElementPtr z1Squared = z1IsOne ? z1 : z1->Square();
        m = ElementTimes3(x1->Add(z1Squared)->Multiply(x1->Subtract(z1Squared)));
        s = ElementTimes4(y1Squared->Multiply(x1));
    } else {
        m = ElementTimes3(x1->Square());
        if (z1IsOne) {
            m = m->Add(a4);
        } else if (!a4->GetIsZero()) {
            const IECFieldElementPtr z1Pow4 = z1->Square()->Square();
            if (NegationIsShorter(a4, a4Neg))
                m = m->Subtract(z1Pow4->Multiply(a4Neg));
            else
                m = m->Add(z1Pow4->Multiply(a4));
        }
        s = ElementTimes4(x1->Multiply(y1Squared));
    }
    const IECFieldElementPtr x3 = m->Square()->Subtract(ElementTimes2(s));
    const IECFieldElementPtr y3 = s->Subtract(x3)->Multiply(m)->Subtract(ElementTimes8(t));
    IECFieldElementPtr z3 = ElementTimes2(y1);
    if (!z1IsOne)
        z3 = z3->Multiply(z1);
    return NewPoint(curve, x3, y3, {z3});
}

// Jacobian-modified doubling, as TJacobianFormulas::Double. When an addition
// follows (calculateW false) W3 is left null and computed on first use.
IFpPointPtr TFpPoint::TwiceModified(bool calculateW) {
    if (GetIsInfinity())
        return std::dynamic_pointer_cast<IFpPoint>(Self());
    const IECCurvePtr curve = RequireCurve();
    if (Fm_y->GetIsZero())
        return std::dynamic_pointer_cast<IFpPoint>(curve->GetInfinity());
    TElementPoint p{Fm_x, Fm_y, FirstZ(), GetModifiedW()};
    FormulasOn(*this).Double(p, calculateW);
    return std::make_shared<TFpPoint>(curve, p.x, p.y,
                                      std::make_shared<TZCoords>(TZCoords{p.z, calculateW ? p.w : nullptr}),
                                      Fm_withCompression);
}

IECPointPtr TFpPoint::TwicePlus(const IECPointPtr& b) {
    if (b.get() == static_cast<const IECPoint*>(this))
        return ThreeTimes();
    if (GetIsInfinity())
        return b;
    if (b->GetIsInfinity())
        return Twice();
    const IECCurvePtr curve = RequireCurve();
    if (Fm_y->GetIsZero())
        return b; // this has order two: 2 * this is the point at infinity
    switch (curve->GetCoordinateSystem()) {
    case IECCurve::COORD_AFFINE:
        return TwicePlusAffine(curve, b);
    case IECCurve::COORD_JACOBIAN_MODIFIED:
        if (const IECPointPtr sum = TwicePlusOnLimbs(curve, b))
            return sum;
        return TwiceModified(false)->Add(b);
    default:
        return Twice()->Add(b);
    }
}

// TwiceModified(false)->Add(b) for a normalized b on the limbs of the field's
// TFoldReduction: TJacobianFormulas::Double and Add on the same values,
// without a new element for every intermediate value. Null, for the general
// path to take over, when the field has no limb arithmetic, b is not
// normalized, or the sum is a special case (2P = b or 2P = -b).
IECPointPtr TFpPoint::TwicePlusOnLimbs(const IECCurvePtr& curve, const IECPointPtr& b) {
    const TFpFieldElement* field = LimbField(Fm_x);
    if (!field || !b->IsNormalized())
        return nullptr;
    const IECFieldElementPtr z = FirstZ(), w = GetModifiedW(), bx = b->GetRawX(), by = b->GetRawY();
    return field->GetFoldReduction()->WithLimbs([&](const auto& limbField) -> IECPointPtr {
        using TLimbField = std::decay_t<decltype(limbField)>;
        const TJacobianFormulas<TLimbField> formulas(limbField);
        typename TJacobianFormulas<TLimbField>::TPoint p{}, q{}, sum{};
        if (!LoadLimbs<TLimbField>(
                {{&Fm_x, &p.x}, {&Fm_y, &p.y}, {&z, &p.z}, {&w, &p.w}, {&bx, &q.x}, {&by, &q.y}}))
            return nullptr;
        q.z = TLimbField::One();

        formulas.Double(p, false);
        std::optional<typename TLimbField::TValue> zSquared;
        if (formulas.Add(p, q, sum, zSquared) != TJacobianSum::Sum)
            return nullptr;
        const IECFieldElementPtr z3 = ToElement<TLimbField>(*field, sum.z);
        const IECFieldElementPtr z3Squared = zSquared ? ToElement<TLimbField>(*field, *zSquared) : nullptr;
        return NewPoint(curve, ToElement<TLimbField>(*field, sum.x), ToElement<TLimbField>(*field, sum.y),
                        {z3, CalculateModifiedW(z3, z3Squared)});
    });
}

// 2P + Q with one inversion: the two slopes of the doubling-then-addition are
// both expressed over the single denominator D = d * dx, where
// d = dx^2 (2 x1 + x2) - dy^2.
IECPointPtr TFpPoint::TwicePlusAffine(const IECCurvePtr& curve, const IECPointPtr& b) {
    const IECFieldElementPtr &x1 = Fm_x, &y1 = Fm_y;
    const IECFieldElementPtr x2 = b->GetRawX(), y2 = b->GetRawY();
    const IECFieldElementPtr dx = x2->Subtract(x1), dy = y2->Subtract(y1);
    if (dx->GetIsZero())
        return dy->GetIsZero() ? ThreeTimes() : Self(); // b is this, or its negation
    const IECFieldElementPtr x = dx->Square(), y = dy->Square();
    const IECFieldElementPtr d = x->Multiply(ElementTimes2(x1)->Add(x2))->Subtract(y);
    if (d->GetIsZero())
        return curve->GetInfinity();
    const IECFieldElementPtr bigD = d->Multiply(dx);
    const IECFieldElementPtr i = bigD->Invert();
    const IECFieldElementPtr l1 = d->Multiply(i)->Multiply(dy);
    const IECFieldElementPtr l2 = ElementTimes2(y1)->Multiply(x)->Multiply(dx)->Multiply(i)->Subtract(l1);
    const IECFieldElementPtr x4 = l2->Subtract(l1)->Multiply(l1->Add(l2))->Add(x2);
    const IECFieldElementPtr y4 = x1->Subtract(x4)->Multiply(l2)->Subtract(y1);
    return NewPoint(curve, x4, y4);
}

IECPointPtr TFpPoint::ThreeTimes() {
    if (GetIsInfinity() || Fm_y->GetIsZero())
        return Self();
    const IECCurvePtr curve = RequireCurve();
    switch (curve->GetCoordinateSystem()) {
    case IECCurve::COORD_AFFINE:
        return ThreeTimesAffine(curve);
    case IECCurve::COORD_JACOBIAN_MODIFIED:
        return TwiceModified(false)->Add(Self());
    default:
        return Twice()->Add(Self());
    }
}

// 3P with one inversion, as TwicePlusAffine with Q = P: the tangent slope's
// numerator Z = 3 x1^2 + a and denominator 2 y1 share D = d * 2 y1 with
// d = 3 x1 (2 y1)^2 - Z^2.
IECPointPtr TFpPoint::ThreeTimesAffine(const IECCurvePtr& curve) {
    const IECFieldElementPtr &x1 = Fm_x, &y1 = Fm_y;
    const IECFieldElementPtr twoY1 = ElementTimes2(y1);
    const IECFieldElementPtr x = twoY1->Square();
    const IECFieldElementPtr z = ElementTimes3(x1->Square())->Add(curve->GetA());
    const IECFieldElementPtr y = z->Square();
    const IECFieldElementPtr d = ElementTimes3(x1)->Multiply(x)->Subtract(y);
    if (d->GetIsZero())
        return curve->GetInfinity(); // this has order three
    const IECFieldElementPtr i = d->Multiply(twoY1)->Invert();
    const IECFieldElementPtr l1 = d->Multiply(i)->Multiply(z);
    const IECFieldElementPtr l2 = x->Square()->Multiply(i)->Subtract(l1);
    const IECFieldElementPtr x4 = l2->Subtract(l1)->Multiply(l1->Add(l2))->Add(x1);
    const IECFieldElementPtr y4 = x1->Subtract(x4)->Multiply(l2)->Subtract(y1);
    return NewPoint(curve, x4, y4);
}

// The point is first brought into Jacobian-modified form (homogeneous
// (X, Y, Z) is the Jacobian (X Z, Y Z^2, Z)), doubled e times carrying W, and
// converted back once.
IECPointPtr TFpPoint::TimesPow2(std::int32_t e) {
    if (e < 0)
        throw EArgumentCryptoException("Cannot be Negative, \"e\"");
    if (e == 0 || GetIsInfinity())
        return Self();
    if (e == 1)
        return Twice();
    const IECCurvePtr curve = RequireCurve();
    if (Fm_y->GetIsZero())
        return curve->GetInfinity();

    // The point in Jacobian-modified form; W starts as a, for Z = 1.
    const std::int32_t coord = curve->GetCoordinateSystem();
    TElementPoint p{Fm_x, Fm_y, Fm_zs->empty() ? curve->FromBigInteger(TBigInteger::GetOne()) : FirstZ(),
                    curve->GetA()};
    if (!p.z->GetIsOne()) {
        if (coord == IECCurve::COORD_HOMOGENEOUS) {
            const IECFieldElementPtr zSquared = p.z->Square();
            p.x = p.x->Multiply(p.z);
            p.y = p.y->Multiply(zSquared);
            p.w = CalculateModifiedW(p.z, zSquared);
        } else if (coord == IECCurve::COORD_JACOBIAN) {
            p.w = CalculateModifiedW(p.z, nullptr);
        } else if (coord == IECCurve::COORD_JACOBIAN_MODIFIED) {
            p.w = GetModifiedW();
        }
    }

    const std::optional<bool> onLimbs = DoubleTimesOnLimbs(p, e);
    if (!(onLimbs ? *onLimbs : FormulasOn(*this).DoubleTimes(p, e)))
        return curve->GetInfinity();
    return FromModifiedJacobian(curve, p.x, p.y, p.z, p.w);
}

IECPointPtr TFpPoint::FromModifiedJacobian(const IECCurvePtr& curve, const IECFieldElementPtr& x,
                                           const IECFieldElementPtr& y, const IECFieldElementPtr& z,
                                           const IECFieldElementPtr& w) {
    switch (curve->GetCoordinateSystem()) {
    case IECCurve::COORD_AFFINE: {
        const IECFieldElementPtr zInv = z->Invert(), zInv2 = zInv->Square(), zInv3 = zInv2->Multiply(zInv);
        return NewPoint(curve, x->Multiply(zInv2), y->Multiply(zInv3));
    }
    case IECCurve::COORD_HOMOGENEOUS:
        return NewPoint(curve, x->Multiply(z), y, {z->Multiply(z->Square())});
    case IECCurve::COORD_JACOBIAN:
        return NewPoint(curve, x, y, {z});
    case IECCurve::COORD_JACOBIAN_MODIFIED:
        return NewPoint(curve, x, y, {z, w});
    default:
        throw EInvalidOperationCryptoException("UnSupported Coordinate System");
    }
}

} // namespace qn
