/*
 * Implements scalar splitting for a GLV endomorphism. The point map scales x by beta, converted to
 * a field element of the curve. DecomposeScalar rounds k g1 / 2^bits and k g2 / 2^bits to get b1
 * and b2, then subtracts b1 v1 + b2 v2 from (k, 0) to give the two halves.
 */
#include "ec/multiplier/GlvTypeBEndomorphism.h"

#include "ec/multiplier/ScaleXPointMap.h"

namespace qn {

TGlvTypeBEndomorphism::TGlvTypeBEndomorphism(const IECCurvePtr& curve,
                                             const IGlvTypeBParametersPtr& parameters)
    : Fm_parameters(parameters),
      Fm_pointMap(std::make_shared<TScaleXPointMap>(curve->FromBigInteger(parameters->GetBeta()))),
      Fm_curve(curve) {}

// Returns round(k |g| / 2^t) with g's sign put back. For example, 14 >> 2 = 3, and bit 1 of 14 is
// set, so the result is 4 (14 / 4 = 3.5 rounded). For 13, bit 1 is clear, so the result is 3.
TBigInteger TGlvTypeBEndomorphism::MultiplyShiftRound(const TBigInteger& k, const TBigInteger& g,
                                                      std::int32_t t) {
    const bool negative = g.GetSignValue() < 0;
    TBigInteger b = k.Multiply(g.Abs());
    // The first bit shifted out decides rounding up, so halves round away from zero. This needs t
    // of at least 1.
    const bool extra = b.TestBit(t - 1);
    b = b.ShiftRight(t);
    if (extra)
        b = b.Add(TBigInteger::One());
    return negative ? b.Negate() : b;
}

std::array<TBigInteger, 2> TGlvTypeBEndomorphism::DecomposeScalar(const TBigInteger& k) {
    const std::int32_t bits = Fm_parameters->GetBits();
    const TBigInteger b1 = MultiplyShiftRound(k, Fm_parameters->GetG1(), bits);
    const TBigInteger b2 = MultiplyShiftRound(k, Fm_parameters->GetG2(), bits);
    const std::array<TBigInteger, 2> v1 = Fm_parameters->GetV1(), v2 = Fm_parameters->GetV2();
    // The first half is k minus the first coordinates of b1 v1 + b2 v2.
    const TBigInteger a = k.Subtract(b1.Multiply(v1[0]).Add(b2.Multiply(v2[0])));
    // The second half is minus the second coordinates, since the target vector's second coordinate
    // is 0.
    const TBigInteger b = b1.Multiply(v1[1]).Add(b2.Multiply(v2[1])).Negate();
    return {a, b};
}

} // namespace qn
