#pragma once

#include "ec/field/IFiniteField.h"

namespace qn {

// The prime field GF(p); p is kept as given (the caller checks it is >= 2).
class TPrimeField : public virtual IPrimeField {
  public:
    explicit TPrimeField(const TBigInteger& characteristic) : Fcharacteristic(characteristic) {}

    TBigInteger GetCharacteristic() const override { return Fcharacteristic; }
    std::int32_t GetDimension() const override { return 1; }
    bool Equals(const IPrimeFieldPtr& other) const override;
    std::int32_t GetHashCode() const override { return Fcharacteristic.GetHashCode(); }

  private:
    TBigInteger Fcharacteristic;
};

} // namespace qn
