#pragma once

#include <memory>

#include "ec/point/IECCurve.h"
#include "platform/CriticalSection.h"

namespace qn {

// What every curve has: its field, coefficients, order and cofactor, and the
// three settings chosen when it is configured (coordinate system, endomorphism,
// multiplier).
//
// Curves are created by the static Create functions of their classes and held
// through std::shared_ptr: the points they make refer back to them weakly, which
// needs the owning pointer to exist before the first point is made.
//
// Everything but the configured settings is immutable. The settings are written
// only by CreateCurve on a fresh clone before it is handed out; after that the
// only change is the default multiplier that GetMultiplier makes once.
class TECCurve : public virtual IECCurve, public std::enable_shared_from_this<TECCurve> {
  public:
    class TConfig;

    // The class-wide lock of all curves: it guards GetMultiplier's lazy creation
    // and the precomputation tables of the points. Built at start-up.
    static TCriticalSection& CurveLock();
    static void InitializeCurveLock();
    static void FinalizeCurveLock();

    static std::vector<std::int32_t> GetAllCoordinateSystems();

    void SetCoord(std::int32_t coord) override { Fm_coord = coord; }
    void SetEndomorphism(const IECEndomorphismPtr& endomorphism) override { Fm_endomorphism = endomorphism; }
    void SetMultiplier(const IECMultiplierPtr& multiplier) override { Fm_multiplier = multiplier; }

    IFiniteFieldPtr GetField() const override { return Fm_field; }
    IECFieldElementPtr GetA() const override { return Fm_a; }
    IECFieldElementPtr GetB() const override { return Fm_b; }
    TBigInteger GetOrder() const override { return Fm_order; }
    TBigInteger GetCofactor() const override { return Fm_cofactor; }
    std::int32_t GetCoordinateSystem() const override { return Fm_coord; }
    IECEndomorphismPtr GetEndomorphism() const override { return Fm_endomorphism; }

    IECMultiplierPtr CreateDefaultMultiplier() override;
    void CheckPoint(const IECPointPtr& point) override;
    void CheckPoints(const std::vector<IECPointPtr>& points) override;
    void CheckPoints(const std::vector<IECPointPtr>& points, std::int32_t off, std::int32_t len) override;

    IConfigPtr Configure() override;
    IECPointPtr ValidatePoint(const TBigInteger& x, const TBigInteger& y) override;
    IECPointPtr ValidatePoint(const TBigInteger& x, const TBigInteger& y, bool withCompression) override;
    IECPointPtr CreatePoint(const TBigInteger& x, const TBigInteger& y) override;
    IECPointPtr CreatePoint(const TBigInteger& x, const TBigInteger& y, bool withCompression) override;
    bool SupportsCoordinateSystem(std::int32_t coord) const override { return coord == COORD_AFFINE; }

    IPreCompInfoPtr GetPreCompInfo(const IECPointPtr& point, const std::string& name) override;
    void SetPreCompInfo(const IECPointPtr& point, const std::string& name,
                        const IPreCompInfoPtr& preCompInfo) override;

    IECPointPtr ImportPoint(const IECPointPtr& p) override;
    void NormalizeAll(std::vector<IECPointPtr>& points) override;
    void NormalizeAll(std::vector<IECPointPtr>& points, std::int32_t off, std::int32_t len,
                      const IECFieldElementPtr& iso) override;

    IECMultiplierPtr GetMultiplier() override;
    IECPointPtr DecodePoint(const TBytes& encoded) override;

    bool Equals(const IECCurvePtr& other) const override;
    std::int32_t GetHashCode() const override;

  protected:
    // Keeps the field; no coefficients, no order or cofactor, coordinate system 0.
    explicit TECCurve(const IFiniteFieldPtr& field) : Fm_field(field) {}

    bool IsThis(const IECCurvePtr& curve) const { return curve.get() == static_cast<const IECCurve*>(this); }

    IFiniteFieldPtr Fm_field;
    TBigInteger Fm_order;    // uninitialised when the curve has no known order
    TBigInteger Fm_cofactor; // uninitialised when the curve has no known cofactor
    std::int32_t Fm_coord = COORD_AFFINE;
    IECEndomorphismPtr Fm_endomorphism; // null unless configured
    IECMultiplierPtr Fm_multiplier;     // null until configured or first asked for
    IECFieldElementPtr Fm_a;
    IECFieldElementPtr Fm_b;
};

// The settings of a clone of the outer curve; CreateCurve makes the clone.
class TECCurve::TConfig : public IECCurve::IConfig, public std::enable_shared_from_this<TConfig> {
  public:
    TConfig(const IECCurvePtr& outer, std::int32_t coord, const IECEndomorphismPtr& endomorphism,
            const IECMultiplierPtr& multiplier)
        : Fouter(outer), Fcoord(coord), Fendomorphism(endomorphism), Fmultiplier(multiplier) {}

    IConfigPtr SetCoordinateSystem(std::int32_t coord) override;
    IConfigPtr SetEndomorphism(const IECEndomorphismPtr& endomorphism) override;
    IConfigPtr SetMultiplier(const IECMultiplierPtr& multiplier) override;
    IECCurvePtr CreateCurve() override;

  private:
    IECCurvePtr Fouter; // held: the curve to be cloned
    std::int32_t Fcoord;
    IECEndomorphismPtr Fendomorphism;
    IECMultiplierPtr Fmultiplier;
};

} // namespace qn
