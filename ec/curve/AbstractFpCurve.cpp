/*
 * Supports curves over a prime field. The field comes from the shared prime-field store, and
 * decompression solves y^2 = x^3 + a x + b with the field element's square root.
 */
#include "ec/curve/AbstractFpCurve.h"

#include "ec/field/FiniteFields.h"
#include "platform/Exceptions.h"

namespace qn {

TAbstractFpCurve::TAbstractFpCurve(const TBigInteger& q) : TECCurve(TFiniteFields::GetPrimeField(q)) {}

bool TAbstractFpCurve::IsValidFieldElement(const TBigInteger& x) const {
    return x.GetIsInitialized() && x.GetSignValue() >= 0 && x.CompareTo(Fm_field->GetCharacteristic()) < 0;
}

IECPointPtr TAbstractFpCurve::DecompressPoint(std::int32_t yTilde, const TBigInteger& xValue) {
    const IECFieldElementPtr x = FromBigInteger(xValue);
    const IECFieldElementPtr rhs = x->Square()->Add(Fm_a)->Multiply(x)->Add(Fm_b);
    IECFieldElementPtr y = rhs->Sqrt();
    if (!y)
        throw EArgumentCryptoException("Invalid Point Compression");
    // The root's low bit is compared with yTilde; for example, yTilde 1 with an even root takes
    // the root's negation instead.
    if (y->TestBitZero() != (yTilde == 1))
        y = y->Negate();
    return CreateRawPoint(x, y, true);
}

} // namespace qn
