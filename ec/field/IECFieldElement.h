#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/bigint/BigInteger.h"
#include "platform/Types.h"

namespace qn {

class IECFieldElement;
using IECFieldElementPtr = std::shared_ptr<IECFieldElement>;
// A list of field elements (a point's z-coordinates); empty when a coordinate
// system has none.
using TECFieldElementArray = std::vector<IECFieldElementPtr>;

// An element of a finite field: an immutable value. Every arithmetic operation
// returns a new element of the same field (or, where noted, this very element);
// the operand elements must belong to the same field. Elements are always held
// through shared pointers, so an operation can hand back the element itself.
// Implementations inherit this interface virtually (the field-independent base
// and the prime-field interface share it): convert down with
// std::dynamic_pointer_cast.
class IECFieldElement {
  public:
    virtual ~IECFieldElement() = default;

    virtual std::string GetFieldName() const = 0;
    // Bit length of the field's modulus.
    virtual std::int32_t GetFieldSize() const = 0;
    // Bit length of the value.
    virtual std::int32_t GetBitLength() const = 0;
    virtual bool GetIsOne() const = 0;
    virtual bool GetIsZero() const = 0;
    virtual TBigInteger ToBigInteger() const = 0;

    virtual IECFieldElementPtr Add(const IECFieldElementPtr& b) const = 0;
    virtual IECFieldElementPtr AddOne() const = 0;
    virtual IECFieldElementPtr Subtract(const IECFieldElementPtr& b) const = 0;
    virtual IECFieldElementPtr Multiply(const IECFieldElementPtr& b) const = 0;
    // this * b^-1; b must not be zero.
    virtual IECFieldElementPtr Divide(const IECFieldElementPtr& b) const = 0;
    virtual IECFieldElementPtr Negate() const = 0;
    virtual IECFieldElementPtr Square() const = 0;
    // this^-1; this must not be zero.
    virtual IECFieldElementPtr Invert() const = 0;
    // A square root, or nullptr when this element is not a square.
    virtual IECFieldElementPtr Sqrt() const = 0;

    // this * b - x * y.
    virtual IECFieldElementPtr MultiplyMinusProduct(const IECFieldElementPtr& b, const IECFieldElementPtr& x,
                                                    const IECFieldElementPtr& y) const = 0;
    // this * b + x * y.
    virtual IECFieldElementPtr MultiplyPlusProduct(const IECFieldElementPtr& b, const IECFieldElementPtr& x,
                                                   const IECFieldElementPtr& y) const = 0;
    // this^2 - x * y.
    virtual IECFieldElementPtr SquareMinusProduct(const IECFieldElementPtr& x,
                                                  const IECFieldElementPtr& y) const = 0;
    // this^2 + x * y.
    virtual IECFieldElementPtr SquarePlusProduct(const IECFieldElementPtr& x,
                                                 const IECFieldElementPtr& y) const = 0;
    // This element squared pow times; pow <= 0 gives this element.
    virtual IECFieldElementPtr SquarePow(std::int32_t pow) const = 0;
    // The lowest bit of the value.
    virtual bool TestBitZero() const = 0;

    // True for the same element or an equal value (the fields are not
    // compared); false for nullptr.
    virtual bool Equals(const IECFieldElementPtr& other) const = 0;
    virtual std::int32_t GetHashCode() const = 0;
    // The value in lower-case hexadecimal.
    virtual std::string ToString() const = 0;
    // The value as big-endian bytes, zero-filled on the left to
    // (field size + 7) / 8 bytes.
    virtual TBytes GetEncoded() const = 0;
};

class IFpFieldElement;
using IFpFieldElementPtr = std::shared_ptr<IFpFieldElement>;

// An element of the prime field GF(q). The Mod* helpers compute on plain
// integers modulo this element's q; their arguments are field values in
// 0 to q - 1 unless noted.
class IFpFieldElement : public virtual IECFieldElement {
  public:
    virtual TBigInteger GetQ() const = 0;
    // z when z^2 equals this element, else nullptr.
    virtual IECFieldElementPtr CheckSqrt(const IECFieldElementPtr& z) const = 0;
    // {U_k, V_k} of the Lucas sequences with parameters P and Q, modulo q.
    virtual std::array<TBigInteger, 2> LucasSequence(const TBigInteger& P, const TBigInteger& Q,
                                                     const TBigInteger& k) const = 0;

    virtual TBigInteger ModAdd(const TBigInteger& x1, const TBigInteger& x2) const = 0;
    virtual TBigInteger ModDouble(const TBigInteger& x) const = 0;
    // x / 2 mod q.
    virtual TBigInteger ModHalf(const TBigInteger& x) const = 0;
    // Halves x, or q - x when x is odd, as a plain integer.
    virtual TBigInteger ModHalfAbs(const TBigInteger& x) const = 0;
    virtual TBigInteger ModInverse(const TBigInteger& x) const = 0;
    virtual TBigInteger ModMult(const TBigInteger& x1, const TBigInteger& x2) const = 0;
    // x mod q for any x, negative or up to about twice q's length.
    virtual TBigInteger ModReduce(const TBigInteger& x) const = 0;
    virtual TBigInteger ModSubtract(const TBigInteger& x1, const TBigInteger& x2) const = 0;
};

} // namespace qn
