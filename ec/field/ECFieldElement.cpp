/*
 * Gives field elements the operations that follow from the concrete field's own arithmetic and
 * from ToBigInteger. The composite products do two multiplications and one addition or
 * subtraction, each step creating a new element.
 */
#include "ec/field/ECFieldElement.h"

#include <algorithm>

#include "platform/Exceptions.h"

namespace qn {

std::int32_t TECFieldElement::GetBitLength() const {
    return ToBigInteger().GetBitLength();
}

bool TECFieldElement::GetIsOne() const {
    // Only the value 1 has a bit length of 1.
    return GetBitLength() == 1;
}

bool TECFieldElement::GetIsZero() const {
    return ToBigInteger().GetSignValue() == 0;
}

IECFieldElementPtr TECFieldElement::MultiplyMinusProduct(const IECFieldElementPtr& b,
                                                         const IECFieldElementPtr& x,
                                                         const IECFieldElementPtr& y) const {
    // Computes this·b − x·y.
    return Multiply(b)->Subtract(x->Multiply(y));
}

IECFieldElementPtr TECFieldElement::MultiplyPlusProduct(const IECFieldElementPtr& b,
                                                        const IECFieldElementPtr& x,
                                                        const IECFieldElementPtr& y) const {
    return Multiply(b)->Add(x->Multiply(y));
}

IECFieldElementPtr TECFieldElement::SquareMinusProduct(const IECFieldElementPtr& x,
                                                       const IECFieldElementPtr& y) const {
    return Square()->Subtract(x->Multiply(y));
}

IECFieldElementPtr TECFieldElement::SquarePlusProduct(const IECFieldElementPtr& x,
                                                      const IECFieldElementPtr& y) const {
    return Square()->Add(x->Multiply(y));
}

// With pow = 3 the loop squares three times, giving this^8; a pow of 0 or less returns this
// element itself.
IECFieldElementPtr TECFieldElement::SquarePow(std::int32_t pow) const {
    IECFieldElementPtr r = Self();
    for (std::int32_t i = 0; i < pow; ++i)
        r = r->Square();
    return r;
}

bool TECFieldElement::TestBitZero() const {
    return ToBigInteger().TestBit(0);
}

bool TECFieldElement::Equals(const IECFieldElementPtr& other) const {
    if (other.get() == static_cast<const IECFieldElement*>(this))
        return true;
    if (!other)
        return false;
    // Only the integer values are compared, not the fields the two elements belong to.
    return ToBigInteger().Equals(other->ToBigInteger());
}

std::int32_t TECFieldElement::GetHashCode() const {
    return ToBigInteger().GetHashCode();
}

std::string TECFieldElement::ToString() const {
    return ToBigInteger().ToString(16);
}

TBytes TECFieldElement::GetEncoded() const {
    // A field size of 255 or 256 bits gives 32 bytes.
    const std::size_t length = std::size_t(GetFieldSize() + 7) / 8;
    const TBytes magnitude = ToBigInteger().ToByteArrayUnsigned();
    if (magnitude.size() > length)
        throw EArgumentCryptoException("Standard Length Exceeded, \"n\"");
    TBytes encoded(length, 0);
    // Right-aligns the magnitude: a 30-byte value in 32 bytes gets two leading zero bytes.
    std::copy(magnitude.begin(), magnitude.end(), encoded.end() - std::ptrdiff_t(magnitude.size()));
    return encoded;
}

const TECFieldElementArray& TECFieldElement::EmptyArray() {
    static const TECFieldElementArray empty;
    return empty;
}

IECFieldElementPtr TECFieldElement::Self() const {
    // shared_from_this on a const object yields a pointer to const, and the cast removes that
    // const.
    return std::const_pointer_cast<TECFieldElement>(shared_from_this());
}

} // namespace qn
