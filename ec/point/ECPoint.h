#pragma once

#include <memory>

#include "ec/point/IECCurve.h"
#include "ec/point/IECPoint.h"

namespace qn {

// What every point has, whatever its field: coordinates, z-coordinates by
// coordinate system, normalization, accessors, equality, hash, text form,
// validity and the default composite operations.
//
// Ownership: a point does not own its curve. The curve owns its point at
// infinity, so the back-reference is a std::weak_ptr; a point used after its
// curve is gone raises instead of reaching freed memory. A detached point never
// had a curve and counts as affine.
class TECPoint : public virtual IECPoint, public std::enable_shared_from_this<TECPoint> {
  public:
    // The z-coordinates of a new point of the curve's coordinate system: none
    // (the shared empty array) for 0 and 5, [1] for 1, 2 and 6, [1, 1, 1] for 3
    // and [1, a] for 4.
    static TZCoordsPtr GetInitialZCoords(const IECCurvePtr& curve);

    TECPoint(const IECCurvePtr& curve, const IECFieldElementPtr& x, const IECFieldElementPtr& y,
             const TZCoordsPtr& zs, bool withCompression);
    TECPoint(const IECCurvePtr& curve, const IECFieldElementPtr& x, const IECFieldElementPtr& y,
             bool withCompression);
    ~TECPoint() override = default;

    bool GetIsInfinity() const override { return !Fm_x && !Fm_y; }
    bool GetIsCompressed() const override { return Fm_withCompression; }
    TPreCompTablePtr GetPreCompTable() const override { return Fm_preCompTable; }
    void SetPreCompTable(const TPreCompTablePtr& table) override { Fm_preCompTable = table; }
    IECCurvePtr GetCurve() const override;
    std::int32_t GetCurveCoordinateSystem() const override;

    IECFieldElementPtr GetX() override { return Normalize()->GetXCoord(); }
    IECFieldElementPtr GetY() override { return Normalize()->GetYCoord(); }
    IECFieldElementPtr GetAffineXCoord() override;
    IECFieldElementPtr GetAffineYCoord() override;
    IECFieldElementPtr GetXCoord() const override { return Fm_x; }
    IECFieldElementPtr GetYCoord() const override { return Fm_y; }

    bool SatisfiesCofactor() override;

    IECFieldElementPtr GetRawX() const override { return Fm_x; }
    IECFieldElementPtr GetRawY() const override { return Fm_y; }
    TZCoordsPtr GetRawZCoords() const override { return Fm_zs; }

    IECPointPtr CreateScaledPoint(const IECFieldElementPtr& sx, const IECFieldElementPtr& sy) override;
    void CheckNormalized() override;
    IECPointPtr GetDetachedPoint() override { return Normalize()->Detach(); }
    IECFieldElementPtr GetZCoord(std::int32_t index) override;
    TZCoords GetZCoords() const override { return *Fm_zs; }
    bool IsNormalized() override;
    IECPointPtr Normalize() override;
    IECPointPtr Normalize(const IECFieldElementPtr& zInv) override;
    bool IsValid() override;
    IECPointPtr ScaleX(const IECFieldElementPtr& scale) override;
    IECPointPtr ScaleY(const IECFieldElementPtr& scale) override;

    using IECPoint::GetEncoded;
    TBytes GetEncoded() override { return GetEncoded(Fm_withCompression); }

    IECPointPtr TimesPow2(std::int32_t e) override;
    IECPointPtr TwicePlus(const IECPointPtr& b) override { return Twice()->Add(b); }
    IECPointPtr ThreeTimes() override { return TwicePlus(Self()); }

    bool Equals(const IECPointPtr& other) override;
    std::int32_t GetHashCode() override;
    std::string ToString() const override;

  protected:
    IECPointPtr Self() { return shared_from_this(); }
    // The curve of a point that must have one; raises when it has none.
    IECCurvePtr RequireCurve() const;
    // The z-coordinate at index, or null outside the array.
    IECFieldElementPtr RawZCoord(std::int32_t index) const;

    // Set by the constructors and never replaced, except the precomputation
    // table, which the curve stores, and W in the z-array of a Jacobian-modified
    // point, which TFpPoint::GetModifiedW computes on first use.
    TZCoordsPtr Fm_zs;                // never null; empty for affine points
    bool Fm_withCompression;          // carried unchanged into every derived point
    std::weak_ptr<IECCurve> Fm_curve; // non-owning; see the class comment
    bool FHasCurve;                   // false only for detached points
    IECFieldElementPtr Fm_x;          // null only for the point at infinity
    IECFieldElementPtr Fm_y;          // null only for the point at infinity
    TPreCompTablePtr Fm_preCompTable; // null until the curve stores the first record
};

} // namespace qn
