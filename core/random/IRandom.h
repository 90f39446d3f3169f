#pragma once

#include <cstdint>
#include <memory>

#include "platform/Types.h"

namespace qn {

// The drawing interface of the random generators.
class IRandom {
  public:
    virtual ~IRandom() = default;

    // Fills buf in place.
    virtual void NextBytes(TBytes& buf) = 0;
    // A value from 0 to 1.
    virtual double NextDouble() = 0;
    // A non-negative value.
    virtual std::int32_t Next() = 0;
    // 0 <= value < maxValue (0 when maxValue is 0).
    virtual std::int32_t Next(std::int32_t maxValue) = 0;
    // minValue <= value < maxValue (minValue when both are equal).
    virtual std::int32_t Next(std::int32_t minValue, std::int32_t maxValue) = 0;
};

using IRandomPtr = std::shared_ptr<IRandom>;

} // namespace qn
