/*
 * Runs field operations on fixed limbs for moduli q = 2^(64 n) - r. Each operation asserts its
 * operand lengths, then WithLimbs picks the TFoldLimbs for this limb count. It loads the
 * 32-bit-word magnitudes, computes, and returns a TBigInteger. Serves decides which q and r the
 * constructor may take.
 */
#include "ec/field/FoldReduction.h"

namespace qn {

bool TFoldReduction::Serves(const TBigInteger& q, const TBigInteger& r) {
    const std::int32_t bits = q.GetBitLength();
    // q + r = 2^bits means q = 2^bits - r; 256 bits gives n = 4.
    return bits % 64 == 0 && bits >= 128 && bits <= std::int32_t(64 * MaxLimbs) && r.GetSignValue() > 0 &&
           r.GetBitLength() <= 64 && q.Add(r).Equals(TBigInteger::One().ShiftLeft(bits));
}

// Only limb 0 of r is kept, since Serves bounds r by 64 bits.
TFoldReduction::TFoldReduction(const TBigInteger& q, const TBigInteger& r)
    : FLimbCount(std::size_t(q.GetBitLength()) / 64),
      FResidue(TFoldLimbs<MaxLimbs>::Load(r.GetMagnitude())[0]),
      FModulus(TFoldLimbs<MaxLimbs>::Load(q.GetMagnitude())) {
    // Compiled out under NDEBUG, so callers must check Serves first.
    assert(Serves(q, r));
}

TBigInteger TFoldReduction::Multiply(const TMagnitude& x, const TMagnitude& y) const {
    assert(TakesOperand(x.size()) && TakesOperand(y.size()));
    return WithLimbs(
        [&](const auto& field) { return field.ToBigInteger(field.Multiply(field.Load(x), field.Load(y))); });
}

TBigInteger TFoldReduction::Reduce(const TMagnitude& x) const {
    assert(TakesReduce(x.size()));
    // The magnitude goes in unloaded, since Reduce accepts up to 4 n + 2 words, more than an
    // n-limb operand holds.
    return WithLimbs([&](const auto& field) { return field.ToBigInteger(field.Reduce(x)); });
}

TBigInteger TFoldReduction::Add(const TMagnitude& x, const TMagnitude& y) const {
    assert(TakesOperand(x.size()) && TakesOperand(y.size()));
    return WithLimbs(
        [&](const auto& field) { return field.ToBigInteger(field.Add(field.Load(x), field.Load(y))); });
}

TBigInteger TFoldReduction::Subtract(const TMagnitude& x, const TMagnitude& y) const {
    assert(TakesOperand(x.size()) && TakesOperand(y.size()));
    return WithLimbs(
        [&](const auto& field) { return field.ToBigInteger(field.Subtract(field.Load(x), field.Load(y))); });
}

} // namespace qn
