#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/bigint/BigInteger.h"

namespace qn {

// The field a curve is defined over.
class IFiniteField {
  public:
    virtual ~IFiniteField() = default;
    virtual TBigInteger GetCharacteristic() const = 0;
    virtual std::int32_t GetDimension() const = 0;
};

using IFiniteFieldPtr = std::shared_ptr<IFiniteField>;

// A prime field GF(p): dimension 1.
class IPrimeField : public virtual IFiniteField {
  public:
    // Two prime fields are equal when their characteristics are.
    virtual bool Equals(const std::shared_ptr<IPrimeField>& other) const = 0;
    virtual std::int32_t GetHashCode() const = 0;
};

using IPrimeFieldPtr = std::shared_ptr<IPrimeField>;

// An extension field GF(q^m) given by its minimal polynomial over the prime
// subfield. This system computes over no such field; it exists so that binary
// curves can be recognised (and refused) by their field.
class IPolynomialExtensionField : public virtual IFiniteField {
  public:
    // The exponents of the terms of the minimal polynomial, ascending
    // (x^283 + x^12 + x^7 + x^5 + 1 gives 0, 5, 7, 12, 283).
    virtual std::vector<std::int32_t> GetMinimalPolynomialExponents() const = 0;
};

using IPolynomialExtensionFieldPtr = std::shared_ptr<IPolynomialExtensionField>;

} // namespace qn
