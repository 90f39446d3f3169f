#pragma once

#include <cstdint>
#include <memory>

#include "core/securerandom/ISecureRandom.h"

namespace qn {

// What a key-pair generator is initialised with: the random generator it
// draws from and the key strength in bits.
class IKeyGenerationParameters {
  public:
    virtual ~IKeyGenerationParameters() = default;

    virtual ISecureRandomPtr GetRandom() const = 0;
    virtual std::int32_t GetStrength() const = 0;
};

using IKeyGenerationParametersPtr = std::shared_ptr<IKeyGenerationParameters>;

} // namespace qn
