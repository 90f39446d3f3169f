/*
 * Multiplies points with a GLV endomorphism. MultiplyPositive reduces k modulo the curve order and
 * has the endomorphism split it into two short halves. It then runs a single double-and-add loop
 * over both halves, using a three-entry table.
 */
#include "ec/multiplier/GlvMultiplier.h"

#include "platform/Exceptions.h"

namespace qn {

TGlvMultiplier::TGlvMultiplier(const IECCurvePtr& curve, const IGlvEndomorphismPtr& glvEndomorphism)
    : FCurve(curve), FGlvEndomorphism(glvEndomorphism) {
    // The order must be known here because MultiplyPositive reduces k by it.
    if (!curve || !curve->GetOrder().GetIsInitialized())
        throw EArgumentCryptoException("Need Curve With Known Group Order, \"curve\"");
}

IECPointPtr TGlvMultiplier::MultiplyPositive(const IECPointPtr& p, const TBigInteger& k) {
    // The lock fails once the curve has been released. The point must also belong to this exact
    // curve object, since the check compares pointers.
    const IECCurvePtr curve = FCurve.lock();
    if (!curve || curve != p->GetCurve())
        throw EArgumentCryptoException("must be non-null and on this curve, \"point\"");
    // Reducing modulo n gives the decomposition a scalar in the range [0, n).
    const std::array<TBigInteger, 2> ab = FGlvEndomorphism->DecomposeScalar(k.Mod(curve->GetOrder()));

    // Each half acts on p or lambda p with its sign folded into the point.
    IECPointPtr pa = p, pb = FGlvEndomorphism->GetPointMap()->Map(p);
    const TBigInteger a = ab[0].Abs(), b = ab[1].Abs();
    if (ab[0].GetSignValue() < 0)
        pa = pa->Negate();
    if (ab[1].GetSignValue() < 0)
        pb = pb->Negate();
    // The table index is the bit pair minus 1: entry 0 is pa (a's bit only), 1 is pb (b's bit
    // only), 2 is pa+pb (both). All three are normalised together.
    std::vector<IECPointPtr> table{pa, pb, pa->Add(pb)};
    curve->NormalizeAll(table);

    IECPointPtr r = curve->GetInfinity();
    // For example, a = 5 and b = 3 give bit 2: r = pa; bit 1: 2pa + pb; bit 0: 4pa + 2pb + (pa +
    // pb) = 5pa + 3pb. If both halves are 0, the loop does not run and the result is infinity.
    for (std::int32_t bit = std::max(a.GetBitLength(), b.GetBitLength()) - 1; bit >= 0; --bit) {
        r = r->Twice();
        const int index = (a.TestBit(bit) ? 1 : 0) | (b.TestBit(bit) ? 2 : 0);
        if (index != 0)
            r = r->Add(table[static_cast<std::size_t>(index - 1)]);
    }
    return r;
}

} // namespace qn
