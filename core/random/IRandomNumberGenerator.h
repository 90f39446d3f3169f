#pragma once

#include <memory>

#include "platform/Types.h"

namespace qn {

// A plain source of random bytes.
class IRandomNumberGenerator {
  public:
    virtual ~IRandomNumberGenerator() = default;

    // Overwrites every byte of data.
    virtual void GetBytes(TBytes& data) = 0;
    // The same, with no byte equal to 0.
    virtual void GetNonZeroBytes(TBytes& data) = 0;
};

using IRandomNumberGeneratorPtr = std::shared_ptr<IRandomNumberGenerator>;

} // namespace qn
