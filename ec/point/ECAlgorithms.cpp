/*
 * Holds field-independent helpers for points and curves: batched inversion, a plain scalar
 * multiplication, point validation, and the field-type tests that the parameter classes use.
 */
#include "ec/point/ECAlgorithms.h"

#include <cassert>

#include "platform/Exceptions.h"

namespace qn {

// With c[i] = z[0] * ... * z[i] and u = 1 / c[last] (times 1/s), walking back
// from the last element: z[j]^-1 = c[j-1] * u, and u * z[j] = 1 / c[j-1].
// Cost: 3 (len - 1) multiplications (one more with a scale) and one inversion.
void TECAlgorithms::MontgomeryTrick(std::vector<IECFieldElementPtr>& zs, std::int32_t off, std::int32_t len,
                                    const IECFieldElementPtr& scale) {
    // A zero or negative length returns before the range assertion, so an empty range needs no
    // valid off.
    if (len <= 0)
        return;
    assert(off >= 0 && static_cast<std::size_t>(off) + static_cast<std::size_t>(len) <= zs.size());
    const auto at = [&](std::int32_t index) -> IECFieldElementPtr& {
        return zs[static_cast<std::size_t>(index)];
    };
    std::vector<IECFieldElementPtr> c(static_cast<std::size_t>(len));
    c[0] = at(off);
    for (std::int32_t i = 1; i < len; ++i)
        c[static_cast<std::size_t>(i)] = c[static_cast<std::size_t>(i - 1)]->Multiply(at(off + i));

    // Worked for a, b, c: the prefixes are a, ab, abc and u = 1/abc; the loop writes ab*u = 1/c
    // and makes u = 1/ab, then writes a*u = 1/b and makes u = 1/a, which goes into zs[off].
    std::int32_t i = len - 1;
    if (scale)
        c[static_cast<std::size_t>(i)] = c[static_cast<std::size_t>(i)]->Multiply(scale);
    IECFieldElementPtr u = c[static_cast<std::size_t>(i)]->Invert();
    while (i > 0) {
        const std::int32_t j = off + i;
        --i;
        // The original z is saved before its slot is overwritten, because u still needs it.
        const IECFieldElementPtr t = at(j);
        at(j) = c[static_cast<std::size_t>(i)]->Multiply(u);
        u = u->Multiply(t);
    }
    at(off) = u;
}

IECPointPtr TECAlgorithms::ReferenceMultiply(IECPointPtr p, const TBigInteger& k) {
    const TBigInteger x = k.Abs();
    const IECCurvePtr curve = p->GetCurve();
    if (!curve)
        throw EInvalidOperationCryptoException("A detached point has no curve to compute on");
    IECPointPtr q = curve->GetInfinity();
    const std::int32_t t = x.GetBitLength();
    // Worked: k = 5 is 101 in binary, so t = 3; bit 0 sets q = P, i = 1 doubles to 2P with bit 1
    // clear, and i = 2 doubles to 4P and adds it, giving 5P. k = 0 has t = 0 and returns infinity.
    if (t > 0) {
        if (x.TestBit(0))
            q = p;
        for (std::int32_t i = 1; i < t; ++i) {
            p = p->Twice();
            if (x.TestBit(i))
                q = q->Add(p);
        }
    }
    return k.GetSignValue() < 0 ? q->Negate() : q;
}

IECPointPtr TECAlgorithms::ValidatePoint(const IECPointPtr& p) {
    if (!p->IsValid())
        throw EArgumentCryptoException("Invalid Point, \"P\"");
    return p;
}

bool TECAlgorithms::IsF2mField(const IFiniteFieldPtr& field) {
    // All three must hold: dimension above 1, characteristic 2, and the polynomial-extension
    // interface that FieldIDOf then casts to.
    return field->GetDimension() > 1 && field->GetCharacteristic() == TBigInteger::Two() &&
           std::dynamic_pointer_cast<IPolynomialExtensionField>(field) != nullptr;
}

} // namespace qn
