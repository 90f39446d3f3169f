#pragma once

#include <cstdint>
#include <vector>

#include "core/bigint/BigInteger.h"
#include "ec/field/IFiniteField.h"

namespace qn::test {

// A field described only by its kind: enough to tell binary polynomial fields
// from the rest.
class TFieldOfKind : public virtual IFiniteField {
  public:
    TFieldOfKind(std::int64_t characteristic, std::int32_t dimension)
        : Fcharacteristic(TBigInteger::ValueOf(characteristic)), Fdimension(dimension) {}
    TBigInteger GetCharacteristic() const override { return Fcharacteristic; }
    std::int32_t GetDimension() const override { return Fdimension; }

  private:
    TBigInteger Fcharacteristic;
    std::int32_t Fdimension;
};

// The same with the exponents of a minimal polynomial, by default sect283k1's
// x^283 + x^12 + x^7 + x^5 + 1 (SEC 2, section 3.4.1).
class TPolynomialFieldOfKind : public TFieldOfKind, public virtual IPolynomialExtensionField {
  public:
    TPolynomialFieldOfKind(std::int64_t characteristic, std::int32_t dimension,
                           std::vector<std::int32_t> exponents = {0, 5, 7, 12, 283})
        : TFieldOfKind(characteristic, dimension), Fexponents(std::move(exponents)) {}
    std::vector<std::int32_t> GetMinimalPolynomialExponents() const override { return Fexponents; }

  private:
    std::vector<std::int32_t> Fexponents;
};

} // namespace qn::test
