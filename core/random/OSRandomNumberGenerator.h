#pragma once

#include "core/random/RandomNumberGenerator.h"

namespace qn {

// Bytes straight from the operating system's source (TOSRandom).
class TOSRandomNumberGenerator : public TRandomNumberGenerator {
  public:
    void GetBytes(TBytes& data) override;
    void GetNonZeroBytes(TBytes& data) override;
};

} // namespace qn
