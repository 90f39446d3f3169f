#pragma once

#include "ec/keys/IKeyGenerationParameters.h"

namespace qn {

// Invariant: the random generator is present and the strength is at least 1.
// Immutable.
class TKeyGenerationParameters : public virtual IKeyGenerationParameters {
  public:
    // An absent random generator raises EArgumentNilCryptoException, a
    // strength below 1 EArgumentCryptoException, in that order.
    TKeyGenerationParameters(ISecureRandomPtr random, std::int32_t strength);

    ISecureRandomPtr GetRandom() const override { return FRandom; }
    std::int32_t GetStrength() const override { return FStrength; }

  private:
    ISecureRandomPtr FRandom;
    std::int32_t FStrength;
};

} // namespace qn
