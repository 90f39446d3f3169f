#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/bigint/BigInteger.h"
#include "ec/field/IECFieldElement.h"
#include "ec/point/IPreCompInfo.h"
#include "platform/Types.h"

namespace qn {

class IECCurve;
class IECPoint;
using IECCurvePtr = std::shared_ptr<IECCurve>;
using IECPointPtr = std::shared_ptr<IECPoint>;

// The z-coordinates of a point. The array is shared between a point and the
// points derived from it by Negate, ScaleX and ScaleY, and a Jacobian-modified
// point writes its lazily computed W into entry 1 of it, so it is held by
// reference rather than copied.
using TZCoords = TECFieldElementArray;
using TZCoordsPtr = std::shared_ptr<TZCoords>;

// One point of an elliptic curve, held in the coordinate system of its curve.
// Points are immutable values but for two things: the precomputation table that
// the curve fills, and the W of a Jacobian-modified point, computed on first use.
// The point at infinity is the point whose x and y are both null.
class IECPoint {
  public:
    virtual ~IECPoint() = default;

    virtual bool GetIsInfinity() const = 0;
    virtual bool GetIsCompressed() const = 0;
    virtual TPreCompTablePtr GetPreCompTable() const = 0;
    virtual void SetPreCompTable(const TPreCompTablePtr& table) = 0;
    // The curve; null for a detached point.
    virtual IECCurvePtr GetCurve() const = 0;
    virtual std::int32_t GetCurveCoordinateSystem() const = 0;

    // Normalize()'s raw x and y.
    virtual IECFieldElementPtr GetX() = 0;
    virtual IECFieldElementPtr GetY() = 0;
    // The raw x and y of a point that must already be normalized.
    virtual IECFieldElementPtr GetAffineXCoord() = 0;
    virtual IECFieldElementPtr GetAffineYCoord() = 0;
    // The raw x and y in whatever coordinate system the point is held.
    virtual IECFieldElementPtr GetXCoord() const = 0;
    virtual IECFieldElementPtr GetYCoord() const = 0;

    virtual bool GetCompressionYBit() = 0;
    virtual bool SatisfiesCofactor() = 0;
    virtual bool SatisfiesCurveEquation() = 0;
    virtual IECPointPtr Detach() = 0;

    virtual IECFieldElementPtr GetRawX() const = 0;
    virtual IECFieldElementPtr GetRawY() const = 0;
    // The point's own z-array, not a copy.
    virtual TZCoordsPtr GetRawZCoords() const = 0;

    virtual IECPointPtr CreateScaledPoint(const IECFieldElementPtr& sx, const IECFieldElementPtr& sy) = 0;
    virtual void CheckNormalized() = 0;
    virtual IECPointPtr GetDetachedPoint() = 0;
    // Null outside the array.
    virtual IECFieldElementPtr GetZCoord(std::int32_t index) = 0;
    // A new array holding the same elements.
    virtual TZCoords GetZCoords() const = 0;
    virtual bool IsNormalized() = 0;
    virtual IECPointPtr Normalize() = 0;
    virtual IECPointPtr Normalize(const IECFieldElementPtr& zInv) = 0;
    virtual bool IsValid() = 0;
    virtual IECPointPtr ScaleX(const IECFieldElementPtr& scale) = 0;
    virtual IECPointPtr ScaleY(const IECFieldElementPtr& scale) = 0;

    // SEC 1, section 2.3.3: 0x00 for infinity, 02/03 || X, or 04 || X || Y.
    virtual TBytes GetEncoded() = 0;
    virtual TBytes GetEncoded(bool compressed) = 0;

    virtual IECPointPtr Add(const IECPointPtr& b) = 0;
    virtual IECPointPtr Subtract(const IECPointPtr& b) = 0;
    virtual IECPointPtr Negate() = 0;
    virtual IECPointPtr TimesPow2(std::int32_t e) = 0;
    virtual IECPointPtr Twice() = 0;
    virtual IECPointPtr Multiply(const TBigInteger& k) = 0;
    virtual IECPointPtr TwicePlus(const IECPointPtr& b) = 0;
    virtual IECPointPtr ThreeTimes() = 0;

    // The same affine point, whatever the representation.
    virtual bool Equals(const IECPointPtr& other) = 0;
    virtual std::int32_t GetHashCode() = 0;
    virtual std::string ToString() const = 0;
};

class IFpPoint;
using IFpPointPtr = std::shared_ptr<IFpPoint>;

// A point of a curve over a prime field.
class IFpPoint : public virtual IECPoint {
  public:
    // Small multiples of an element, formed by additions.
    virtual IECFieldElementPtr ElementTimes2(const IECFieldElementPtr& x) = 0;
    virtual IECFieldElementPtr ElementTimes3(const IECFieldElementPtr& x) = 0;
    virtual IECFieldElementPtr ElementTimes4(const IECFieldElementPtr& x) = 0;
    virtual IECFieldElementPtr ElementTimes8(const IECFieldElementPtr& x) = 0;
    // 2ab from a, b and their known squares.
    virtual IECFieldElementPtr TwoProductFromSquares(const IECFieldElementPtr& a, const IECFieldElementPtr& b,
                                                     const IECFieldElementPtr& aSquared,
                                                     const IECFieldElementPtr& bSquared) = 0;
    // W = a * Z^4; zSquared may be null.
    virtual IECFieldElementPtr CalculateModifiedW(const IECFieldElementPtr& z,
                                                  const IECFieldElementPtr& zSquared) = 0;
    virtual IECFieldElementPtr GetModifiedW() = 0;
    virtual IFpPointPtr TwiceModified(bool calculateW) = 0;
};

} // namespace qn
