#pragma once

#include <string_view>

#include "core/random/IRandomNumberGenerator.h"

namespace qn {

// The base of the byte sources, with the factory by name.
class TRandomNumberGenerator : public IRandomNumberGenerator {
  public:
    // The operating system's source.
    static IRandomNumberGeneratorPtr CreateRNG();
    // "OSRandomNumberGenerator" or "PCGRandomNumberGenerator" in any ASCII
    // letter case; any other name raises EArgumentCryptoException.
    static IRandomNumberGeneratorPtr CreateRNG(std::string_view rngName);
};

} // namespace qn
