#pragma once

#include <cstdint>
#include <memory>

#include "platform/Types.h"

namespace qn {

// A seedable generator of random bytes.
class IRandomGenerator {
  public:
    virtual ~IRandomGenerator() = default;

    virtual void AddSeedMaterial(const TBytes& inSeed) = 0;
    virtual void AddSeedMaterial(std::int64_t rSeed) = 0;
    // Fills the whole array.
    virtual void NextBytes(TBytes& bytes) = 0;
    // Fills bytes[start .. start + len - 1] and leaves the rest untouched. A
    // range outside the array raises EArgumentCryptoException.
    virtual void NextBytes(TBytes& bytes, std::int32_t start, std::int32_t len) = 0;
};

using IRandomGeneratorPtr = std::shared_ptr<IRandomGenerator>;

// Checks a NextBytes range: start and len not negative, start + len (in 64
// bits) within the array. Raises EArgumentCryptoException otherwise.
void CheckRandomRange(const TBytes& bytes, std::int32_t start, std::int32_t len);

} // namespace qn
