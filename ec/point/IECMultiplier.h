#pragma once

#include <memory>

#include "core/bigint/BigInteger.h"

namespace qn {

class IECPoint;

// A scalar multiplier: Multiply(p, k) = k * p.
class IECMultiplier {
  public:
    virtual ~IECMultiplier() = default;
    virtual std::shared_ptr<IECPoint> Multiply(const std::shared_ptr<IECPoint>& p, const TBigInteger& k) = 0;
};

using IECMultiplierPtr = std::shared_ptr<IECMultiplier>;

} // namespace qn
