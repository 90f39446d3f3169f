/*
 * Handles the cases shared by every multiplier: zero, the point at infinity and a negative scalar.
 * Only a positive k is passed on to MultiplyPositive.
 */
#include "ec/multiplier/AbstractECMultiplier.h"

#include "ec/point/ECAlgorithms.h"
#include "ec/point/IECCurve.h"
#include "platform/Exceptions.h"

namespace qn {

IECPointPtr TAbstractECMultiplier::Multiply(const IECPointPtr& p, const TBigInteger& k) {
    const IECCurvePtr curve = p->GetCurve();
    if (!curve)
        throw EInvalidOperationCryptoException("A detached point has no curve to compute on");
    // For a negative k, |k| p is computed and then negated; for example, k = -3 gives -(3p).
    const std::int32_t sign = k.GetSignValue();
    if (sign == 0 || p->GetIsInfinity())
        return curve->GetInfinity();
    const IECPointPtr positive = MultiplyPositive(p, k.Abs());
    // Every result that does not short-cut to infinity goes through ValidatePoint.
    return TECAlgorithms::ValidatePoint(sign > 0 ? positive : positive->Negate());
}

} // namespace qn
