#pragma once

#include "ec/field/ECFieldElement.h"

namespace qn {

class TFoldReduction;

// An element x of the prime field GF(q), with the residue r that speeds up
// reduction for moduli of special shapes (see CalculateResidue):
// - r > 0: q = 2^n - r with the top 64 bits of q all ones; products fold the
//   bits above n back in multiplied by r (secp256k1: r = 2^32 + 977).
// - r < 0: -r = 2^(2n) div q, for Barrett reduction when n is a multiple of 8.
// - r absent (not initialised): plain remainder by q.
// Invariant: 0 <= x < q; every element an operation creates carries the q and
// r of the element it came from. Immutable; own it through std::make_shared.
class TFpFieldElement : public TECFieldElement, public virtual IFpFieldElement {
  public:
    // r is computed from Q.
    TFpFieldElement(const TBigInteger& Q, const TBigInteger& x);
    // Raises EArgumentCryptoException unless x is initialised and 0 <= x < Q.
    TFpFieldElement(const TBigInteger& Q, const TBigInteger& r, const TBigInteger& x);

    // Test seam: the same element, but in a field that never computes on the
    // limbs of TFoldReduction, whatever the shape of Q: its products reduce by
    // folding (or Barrett) on big integers, as for a modulus TFoldReduction
    // does not serve, and so does every element computed from it. Tests use it
    // to run both reductions on one prime, such as secp256k1's, and compare.
    // Raises as the constructor does.
    static std::shared_ptr<TFpFieldElement> WithoutLimbArithmetic(const TBigInteger& Q, const TBigInteger& r,
                                                                  const TBigInteger& x);

    // The residue for modulus P, or an uninitialised value when there is none
    // (P of fewer than 96 bits, or of a shape neither path serves).
    static TBigInteger CalculateResidue(const TBigInteger& P);

    std::string GetFieldName() const override;
    std::int32_t GetFieldSize() const override;
    TBigInteger ToBigInteger() const override;
    // Read the value in place rather than through a copy of it.
    std::int32_t GetBitLength() const override;
    bool GetIsZero() const override;
    TBigInteger GetQ() const override;

    IECFieldElementPtr Add(const IECFieldElementPtr& b) const override;
    IECFieldElementPtr AddOne() const override;
    IECFieldElementPtr Subtract(const IECFieldElementPtr& b) const override;
    IECFieldElementPtr Multiply(const IECFieldElementPtr& b) const override;
    IECFieldElementPtr Divide(const IECFieldElementPtr& b) const override;
    IECFieldElementPtr Negate() const override;
    IECFieldElementPtr Square() const override;
    IECFieldElementPtr Invert() const override;
    IECFieldElementPtr Sqrt() const override;

    // These reduce once instead of after each product.
    IECFieldElementPtr MultiplyMinusProduct(const IECFieldElementPtr& b, const IECFieldElementPtr& x,
                                            const IECFieldElementPtr& y) const override;
    IECFieldElementPtr MultiplyPlusProduct(const IECFieldElementPtr& b, const IECFieldElementPtr& x,
                                           const IECFieldElementPtr& y) const override;
    IECFieldElementPtr SquareMinusProduct(const IECFieldElementPtr& x,
                                          const IECFieldElementPtr& y) const override;
    IECFieldElementPtr SquarePlusProduct(const IECFieldElementPtr& x,
                                         const IECFieldElementPtr& y) const override;

    std::int32_t GetHashCode() const override;

    IECFieldElementPtr CheckSqrt(const IECFieldElementPtr& z) const override;
    std::array<TBigInteger, 2> LucasSequence(const TBigInteger& P, const TBigInteger& Q,
                                             const TBigInteger& k) const override;

    TBigInteger ModAdd(const TBigInteger& x1, const TBigInteger& x2) const override;
    TBigInteger ModDouble(const TBigInteger& x) const override;
    TBigInteger ModHalf(const TBigInteger& x) const override;
    TBigInteger ModHalfAbs(const TBigInteger& x) const override;
    // Through the word-array inversion; raises EArgumentCryptoException with
    // an empty message for a negative x or one longer than the field size.
    TBigInteger ModInverse(const TBigInteger& x) const override;
    TBigInteger ModMult(const TBigInteger& x1, const TBigInteger& x2) const override;
    TBigInteger ModReduce(const TBigInteger& x) const override;
    TBigInteger ModSubtract(const TBigInteger& x1, const TBigInteger& x2) const override;

    // The limb arithmetic of this field, or null when its modulus has not the
    // shape for it (see TFoldReduction). Lives as long as this element.
    const TFoldReduction* GetFoldReduction() const;
    // The element of this field with the value x, 0 <= x < q.
    IECFieldElementPtr NewElement(TBigInteger x) const { return Wrap(std::move(x)); }

    // True for the same element, or when both q and the value are equal. Not
    // the interface's Equals, which compares values only.
    bool EqualsWithModulus(const IFpFieldElementPtr& other) const;

    // What all elements computed from one another share: q, r and the
    // constants the reduction derives from them, made once per field.
    struct TField;
    using TFieldPtr = std::shared_ptr<const TField>;
    // For results of operations (through std::make_shared); the key keeps
    // callers outside the class from using it.
    class TResultKey {
        friend class TFpFieldElement;
        TResultKey() = default;
    };
    TFpFieldElement(TResultKey, TFieldPtr field, TBigInteger x);

  private:
    const TBigInteger& Q() const;
    // A new element of this field.
    IECFieldElementPtr Wrap(TBigInteger value) const;
    // MultiplyPlusProduct's sum can exceed the 2n bits Barrett reduction
    // handles; bring it back under them first.
    TBigInteger PrepareSumOfProducts(const TBigInteger& sum) const;
    TBigInteger FoldReduce(TBigInteger x) const;
    TBigInteger BarrettReduce(const TBigInteger& x) const;
    // The Lucas-sequence square root for q = 1 mod 8.
    IECFieldElementPtr LucasSqrt() const;

    TFieldPtr FField; // shared by every element computed from this one; never null
    TBigInteger Fx;
};

} // namespace qn
