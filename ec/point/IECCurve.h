#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/bigint/BigInteger.h"
#include "ec/field/IECFieldElement.h"
#include "ec/field/IFiniteField.h"
#include "ec/point/IECEndomorphism.h"
#include "ec/point/IECMultiplier.h"
#include "ec/point/IECPoint.h"
#include "ec/point/IPreCompInfo.h"
#include "platform/Types.h"

namespace qn {

// An elliptic curve y^2 = x^3 + a*x + b: the factory of its own field elements
// and points. Order and cofactor are uninitialised TBigInteger values when the
// curve has none.
class IECCurve {
  public:
    // The coordinate systems a curve may compute its points in. The numbers are
    // stored in curves and configurations and compared by value.
    static constexpr std::int32_t COORD_AFFINE = 0;
    static constexpr std::int32_t COORD_HOMOGENEOUS = 1;
    static constexpr std::int32_t COORD_JACOBIAN = 2;
    static constexpr std::int32_t COORD_JACOBIAN_CHUDNOVSKY = 3;
    static constexpr std::int32_t COORD_JACOBIAN_MODIFIED = 4;
    static constexpr std::int32_t COORD_LAMBDA_AFFINE = 5;
    static constexpr std::int32_t COORD_LAMBDA_PROJECTIVE = 6;
    static constexpr std::int32_t COORD_SKEWED = 7;

    // A curve's configuration: the settings of the clone that CreateCurve makes.
    class IConfig;
    using IConfigPtr = std::shared_ptr<IConfig>;

    virtual ~IECCurve() = default;

    // Written only by a configuration, on its fresh clone, before it is handed out.
    virtual void SetCoord(std::int32_t coord) = 0;
    virtual void SetEndomorphism(const IECEndomorphismPtr& endomorphism) = 0;
    virtual void SetMultiplier(const IECMultiplierPtr& multiplier) = 0;

    virtual std::int32_t GetFieldSize() const = 0;
    virtual IECPointPtr GetInfinity() const = 0;
    virtual IFiniteFieldPtr GetField() const = 0;
    virtual IECFieldElementPtr GetA() const = 0;
    virtual IECFieldElementPtr GetB() const = 0;
    virtual TBigInteger GetOrder() const = 0;
    virtual TBigInteger GetCofactor() const = 0;
    virtual std::int32_t GetCoordinateSystem() const = 0;

    virtual IECCurvePtr CloneCurve() = 0;
    // Points with the initial z-coordinates of the coordinate system, or the
    // given ones; neither form checks the point.
    virtual IECPointPtr CreateRawPoint(const IECFieldElementPtr& x, const IECFieldElementPtr& y,
                                       bool withCompression) = 0;
    virtual IECPointPtr CreateRawPoint(const IECFieldElementPtr& x, const IECFieldElementPtr& y,
                                       const TZCoordsPtr& zs, bool withCompression) = 0;
    virtual IECMultiplierPtr CreateDefaultMultiplier() = 0;

    virtual void CheckPoint(const IECPointPtr& point) = 0;
    virtual void CheckPoints(const std::vector<IECPointPtr>& points) = 0;
    virtual void CheckPoints(const std::vector<IECPointPtr>& points, std::int32_t off, std::int32_t len) = 0;

    virtual IECPointPtr DecompressPoint(std::int32_t yTilde, const TBigInteger& x) = 0;
    virtual IECFieldElementPtr FromBigInteger(const TBigInteger& x) = 0;
    virtual bool IsValidFieldElement(const TBigInteger& x) const = 0;

    virtual IConfigPtr Configure() = 0;
    virtual IECPointPtr ValidatePoint(const TBigInteger& x, const TBigInteger& y) = 0;
    virtual IECPointPtr ValidatePoint(const TBigInteger& x, const TBigInteger& y, bool withCompression) = 0;
    virtual IECPointPtr CreatePoint(const TBigInteger& x, const TBigInteger& y) = 0;
    virtual IECPointPtr CreatePoint(const TBigInteger& x, const TBigInteger& y, bool withCompression) = 0;
    virtual bool SupportsCoordinateSystem(std::int32_t coord) const = 0;

    virtual IPreCompInfoPtr GetPreCompInfo(const IECPointPtr& point, const std::string& name) = 0;
    // Adds the record unless one is stored under the name already: an entry is
    // never replaced.
    virtual void SetPreCompInfo(const IECPointPtr& point, const std::string& name,
                                const IPreCompInfoPtr& preCompInfo) = 0;

    virtual IECPointPtr ImportPoint(const IECPointPtr& p) = 0;
    // Replaces the entries by their normalized forms, in place, with one field
    // inversion for all of them.
    virtual void NormalizeAll(std::vector<IECPointPtr>& points) = 0;
    virtual void NormalizeAll(std::vector<IECPointPtr>& points, std::int32_t off, std::int32_t len,
                              const IECFieldElementPtr& iso) = 0;

    virtual IECEndomorphismPtr GetEndomorphism() const = 0;
    virtual IECMultiplierPtr GetMultiplier() = 0;
    virtual IECPointPtr DecodePoint(const TBytes& encoded) = 0;

    // Same field and same coefficients; order, cofactor and configuration do not
    // take part.
    virtual bool Equals(const IECCurvePtr& other) const = 0;
    virtual std::int32_t GetHashCode() const = 0;
};

// Each setter stores its value and returns the configuration, so calls chain.
class IECCurve::IConfig {
  public:
    virtual ~IConfig() = default;
    virtual IConfigPtr SetCoordinateSystem(std::int32_t coord) = 0;
    virtual IConfigPtr SetEndomorphism(const IECEndomorphismPtr& endomorphism) = 0;
    virtual IConfigPtr SetMultiplier(const IECMultiplierPtr& multiplier) = 0;
    virtual IECCurvePtr CreateCurve() = 0;
};

// A curve over a prime field.
class IAbstractFpCurve : public virtual IECCurve {};
using IAbstractFpCurvePtr = std::shared_ptr<IAbstractFpCurve>;

class IFpCurve : public virtual IAbstractFpCurve {
  public:
    virtual TBigInteger GetQ() const = 0;
};
using IFpCurvePtr = std::shared_ptr<IFpCurve>;

} // namespace qn
