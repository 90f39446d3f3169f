#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/bigint/BigInteger.h"
#include "ec/point/IECEndomorphism.h"

namespace qn {

// An endomorphism that splits a scalar k into (a, b) with k = a + b * lambda
// (mod n), both about half as long as n (Gallant-Lambert-Vanstone).
class IGlvEndomorphism : public virtual IECEndomorphism {
  public:
    virtual std::array<TBigInteger, 2> DecomposeScalar(const TBigInteger& k) = 0;
};

using IGlvEndomorphismPtr = std::shared_ptr<IGlvEndomorphism>;

// The GLV endomorphism of a curve with a = 0 that maps (x, y) to (beta x, y).
class IGlvTypeBEndomorphism : public virtual IGlvEndomorphism {
  public:
    // The integer nearest to k * |g| / 2^t (a half rounds up), with g's sign.
    virtual TBigInteger MultiplyShiftRound(const TBigInteger& k, const TBigInteger& g, std::int32_t t) = 0;
};

using IGlvTypeBEndomorphismPtr = std::shared_ptr<IGlvTypeBEndomorphism>;

} // namespace qn
