/*
 * Implements the part of an elliptic-curve point that does not depend on its field: z-coordinates
 * per coordinate system, curve lookup through a non-owning back-reference, normalization, scaling,
 * validity, equality, hashing and text form. Construction fills the z-array from the curve's
 * coordinate system. Normalize inverts z[0] and passes the inverse to Normalize(zInv), which picks
 * the powers for the system and builds the result through CreateScaledPoint. The affine accessors
 * raise on unnormalized points, so callers normalize first. Equals and GetHashCode both work on
 * normalized coordinates.
 */
#include "ec/point/ECPoint.h"

#include <cassert>
#include <cstdint>

#include "ec/point/ECAlgorithms.h"
#include "platform/Exceptions.h"

namespace qn {

namespace {

// The one empty z-array of every affine point. Never written: a point writes
// only entry 1 of a Jacobian-modified z-array.
const TZCoordsPtr& EmptyZCoords() {
    // Created once under the language's static-initialization rule and shared by every affine or
    // detached point.
    static const TZCoordsPtr empty = std::make_shared<TZCoords>();
    return empty;
}

bool IsAffineSystem(std::int32_t coord) {
    return coord == IECCurve::COORD_AFFINE || coord == IECCurve::COORD_LAMBDA_AFFINE;
}

} // namespace

TZCoordsPtr TECPoint::GetInitialZCoords(const IECCurvePtr& curve) {
    // A null curve means a detached point, which gets the empty array like an affine one.
    const std::int32_t coord = curve ? curve->GetCoordinateSystem() : IECCurve::COORD_AFFINE;
    if (IsAffineSystem(coord))
        return EmptyZCoords();
    // The constant one is built only for projective systems, as an element of the curve's own
    // field.
    const IECFieldElementPtr one = curve->FromBigInteger(TBigInteger::GetOne());
    switch (coord) {
    case IECCurve::COORD_HOMOGENEOUS:
    case IECCurve::COORD_JACOBIAN:
    case IECCurve::COORD_LAMBDA_PROJECTIVE:
        return std::make_shared<TZCoords>(TZCoords{one});
    case IECCurve::COORD_JACOBIAN_CHUDNOVSKY:
        return std::make_shared<TZCoords>(TZCoords{one, one, one});
    case IECCurve::COORD_JACOBIAN_MODIFIED:
        // W = a Z^4, which is a itself while Z = 1.
        return std::make_shared<TZCoords>(TZCoords{one, curve->GetA()});
    default:
        throw EArgumentCryptoException("Unknown Coordinate System");
    }
}

TECPoint::TECPoint(const IECCurvePtr& curve, const IECFieldElementPtr& x, const IECFieldElementPtr& y,
                   const TZCoordsPtr& zs, bool withCompression)
    : Fm_zs(zs ? zs : EmptyZCoords()), Fm_withCompression(withCompression), Fm_curve(curve),
      FHasCurve(curve != nullptr), Fm_x(x), Fm_y(y) {}

TECPoint::TECPoint(const IECCurvePtr& curve, const IECFieldElementPtr& x, const IECFieldElementPtr& y,
                   bool withCompression)
    : TECPoint(curve, x, y, GetInitialZCoords(curve), withCompression) {}

IECCurvePtr TECPoint::GetCurve() const {
    if (!FHasCurve)
        return nullptr;
    IECCurvePtr curve = Fm_curve.lock();
    if (!curve)
        throw EInvalidOperationCryptoException("The curve of this point no longer exists");
    return curve;
}

IECCurvePtr TECPoint::RequireCurve() const {
    IECCurvePtr curve = GetCurve();
    if (!curve)
        throw EInvalidOperationCryptoException("A detached point has no curve to compute on");
    return curve;
}

std::int32_t TECPoint::GetCurveCoordinateSystem() const {
    const IECCurvePtr curve = GetCurve();
    return curve ? curve->GetCoordinateSystem() : IECCurve::COORD_AFFINE;
}

IECFieldElementPtr TECPoint::GetAffineXCoord() {
    CheckNormalized();
    return Fm_x;
}

IECFieldElementPtr TECPoint::GetAffineYCoord() {
    CheckNormalized();
    return Fm_y;
}

bool TECPoint::SatisfiesCofactor() {
    const TBigInteger h = RequireCurve()->GetCofactor();
    // An uninitialized cofactor or a cofactor of 1 leaves nothing to check. Example: with h = 4, a
    // point of order 2 gives 4P = infinity and fails.
    if (!h.GetIsInitialized() || h.Equals(TBigInteger::GetOne()))
        return true;
    return !TECAlgorithms::ReferenceMultiply(Self(), h)->GetIsInfinity();
}

IECPointPtr TECPoint::CreateScaledPoint(const IECFieldElementPtr& sx, const IECFieldElementPtr& sy) {
    if (GetIsInfinity())
        return Self();
    // Normalize calls this with powers of z^-1, scaling x and y independently.
    return RequireCurve()->CreateRawPoint(Fm_x->Multiply(sx), Fm_y->Multiply(sy), Fm_withCompression);
}

void TECPoint::CheckNormalized() {
    if (!IsNormalized())
        throw EInvalidOperationCryptoException("Point not in Normal Form");
}

IECFieldElementPtr TECPoint::RawZCoord(std::int32_t index) const {
    // Out-of-range indices give null, not an exception: index 1 of a plain Jacobian array [Z]
    // returns null.
    if (index < 0 || static_cast<std::size_t>(index) >= Fm_zs->size())
        return nullptr;
    return (*Fm_zs)[static_cast<std::size_t>(index)];
}

IECFieldElementPtr TECPoint::GetZCoord(std::int32_t index) {
    return RawZCoord(index);
}

bool TECPoint::IsNormalized() {
    // Affine systems have no z, and infinity counts as normalized in every system.
    if (GetIsInfinity() || IsAffineSystem(GetCurveCoordinateSystem()))
        return true;
    const IECFieldElementPtr z = RawZCoord(0);
    // A missing z[0] counts as unnormalized, so Normalize then raises.
    return z && z->GetIsOne();
}

IECPointPtr TECPoint::Normalize() {
    if (IsNormalized())
        return Self();
    const IECFieldElementPtr z = RawZCoord(0);
    if (!z)
        throw EInvalidOperationCryptoException("Point has no z-coordinate to normalize by");
    return Normalize(z->Invert());
}

IECPointPtr TECPoint::Normalize(const IECFieldElementPtr& zInv) {
    switch (GetCurveCoordinateSystem()) {
    case IECCurve::COORD_HOMOGENEOUS:
    case IECCurve::COORD_LAMBDA_PROJECTIVE:
        // x = X/Z and y = Y/Z.
        return CreateScaledPoint(zInv, zInv);
    case IECCurve::COORD_JACOBIAN:
    case IECCurve::COORD_JACOBIAN_CHUDNOVSKY:
    case IECCurve::COORD_JACOBIAN_MODIFIED: {
        // x = X/Z^2 and y = Y/Z^3; for Z = 2 the factors are 1/4 and 1/8.
        const IECFieldElementPtr zInv2 = zInv->Square();
        const IECFieldElementPtr zInv3 = zInv2->Multiply(zInv);
        return CreateScaledPoint(zInv2, zInv3);
    }
    default:
        // Affine points never reach here through Normalize(), because IsNormalized is already true
        // for them.
        throw EInvalidOperationCryptoException("Not a Projective Coordinate System");
    }
}

bool TECPoint::IsValid() {
    // Infinity and detached points pass without any check, since there is no curve equation to
    // test.
    if (GetIsInfinity() || !GetCurve())
        return true;
    return SatisfiesCurveEquation() && SatisfiesCofactor();
}

IECPointPtr TECPoint::ScaleX(const IECFieldElementPtr& scale) {
    if (GetIsInfinity())
        return Self();
    // The z-array is shared with the new point rather than copied, so a W computed later is
    // visible to both.
    return RequireCurve()->CreateRawPoint(Fm_x->Multiply(scale), Fm_y, Fm_zs, Fm_withCompression);
}

IECPointPtr TECPoint::ScaleY(const IECFieldElementPtr& scale) {
    if (GetIsInfinity())
        return Self();
    return RequireCurve()->CreateRawPoint(Fm_x, Fm_y->Multiply(scale), Fm_zs, Fm_withCompression);
}

IECPointPtr TECPoint::TimesPow2(std::int32_t e) {
    if (e < 0)
        throw EArgumentCryptoException("Cannot be Negative, \"e\"");
    IECPointPtr p = Self();
    // Each pass doubles, so e = 3 gives 8P and e = 0 returns this point.
    while (--e >= 0)
        p = p->Twice();
    return p;
}

// Two points of equal curves are compared in affine form; one shared inversion
// normalizes both. A point without a curve is compared with the other's affine
// form.
bool TECPoint::Equals(const IECPointPtr& other) {
    if (other.get() == static_cast<const IECPoint*>(this))
        return true;
    if (!other)
        return false;
    const IECCurvePtr c1 = GetCurve(), c2 = other->GetCurve();
    const bool noCurve1 = !c1, noCurve2 = !c2;
    const bool inf1 = GetIsInfinity(), inf2 = other->GetIsInfinity();
    if (inf1 || inf2)
        return inf1 && inf2 && (noCurve1 || noCurve2 || c1->Equals(c2));

    IECPointPtr p1 = Self(), p2 = other;
    if (noCurve1 && !noCurve2) {
        p2 = p2->Normalize();
    } else if (!noCurve1 && noCurve2) {
        p1 = p1->Normalize();
    } else if (!noCurve1 && !noCurve2) {
        if (!c1->Equals(c2))
            return false;
        // ImportPoint moves other onto c1 so that one NormalizeAll call can normalize both with a
        // shared inversion.
        std::vector<IECPointPtr> points{p1, c1->ImportPoint(other)};
        c1->NormalizeAll(points);
        p1 = points[0];
        p2 = points[1];
    }
    // When neither point has a curve, both are compared raw, because detached points are already
    // affine.
    return p1->GetXCoord()->Equals(p2->GetXCoord()) && p1->GetYCoord()->Equals(p2->GetYCoord());
}

std::int32_t TECPoint::GetHashCode() {
    // 32-bit wrapping arithmetic, done unsigned.
    const IECCurvePtr curve = GetCurve();
    // The curve's hash is complemented; a detached point starts from 0.
    std::uint32_t hc = curve ? ~static_cast<std::uint32_t>(curve->GetHashCode()) : 0u;
    if (!GetIsInfinity()) {
        const IECPointPtr p = Normalize();
        // Different multipliers for x and y make swapped coordinates hash differently.
        hc ^= static_cast<std::uint32_t>(p->GetXCoord()->GetHashCode()) * 17u;
        hc ^= static_cast<std::uint32_t>(p->GetYCoord()->GetHashCode()) * 257u;
    }
    return static_cast<std::int32_t>(hc);
}

std::string TECPoint::ToString() const {
    if (GetIsInfinity())
        return "INF";
    std::string text = "(";
    text.append(Fm_x->ToString()).append(",").append(Fm_y->ToString());
    // A W that has not been computed yet is shown as Nil.
    for (const IECFieldElementPtr& z : *Fm_zs)
        text.append(",").append(z ? z->ToString() : std::string("Nil"));
    return text.append(")");
}

} // namespace qn
