#pragma once

#include <cstdint>
#include <memory>

#include "core/BigInteger.h"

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

} // namespace qn
