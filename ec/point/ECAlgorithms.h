#pragma once

#include <vector>

#include "ec/point/IECCurve.h"

namespace qn {

// Small point algorithms shared by the points, the curves and the multipliers.
class TECAlgorithms {
  public:
    // Replaces zs[off] .. zs[off + len - 1] by their inverses with a single field
    // inversion (Montgomery's trick: invert the product of all, then peel the
    // inverses off the prefix products). With a scale s each z becomes 1/(z*s).
    // len 0 leaves the array unchanged.
    static void MontgomeryTrick(std::vector<IECFieldElementPtr>& zs, std::int32_t off, std::int32_t len,
                                const IECFieldElementPtr& scale);

    // k * p by plain right-to-left double-and-add; negated for negative k.
    static IECPointPtr ReferenceMultiply(IECPointPtr p, const TBigInteger& k);

    // p itself, or EArgumentCryptoException when p is not a valid point.
    static IECPointPtr ValidatePoint(const IECPointPtr& p);

    static bool IsFpField(const IFiniteFieldPtr& field) { return field->GetDimension() == 1; }
    static bool IsFpCurve(const IECCurvePtr& curve) { return IsFpField(curve->GetField()); }
    // A binary polynomial field GF(2^m), m > 1.
    static bool IsF2mField(const IFiniteFieldPtr& field);
    static bool IsF2mCurve(const IECCurvePtr& curve) { return IsF2mField(curve->GetField()); }
};

} // namespace qn
