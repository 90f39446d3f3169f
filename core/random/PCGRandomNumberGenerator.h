#pragma once

#include <cstdint>

#include "core/random/RandomNumberGenerator.h"

namespace qn {

// A permuted congruential generator (O'Neill's PCG32, XSH RR output over a
// 64-bit LCG), seeded from the operating system's source. Fast but not for
// secrets: the program never draws keys from it; it exists for callers that
// ask for it by name.
class TPCGRandomNumberGenerator : public TRandomNumberGenerator {
  public:
    // Raises EAccessCryptoException when the operating system's source fails.
    TPCGRandomNumberGenerator();
    // A fixed state and stream, for reproducible sequences.
    TPCGRandomNumberGenerator(std::uint64_t state, std::uint64_t stream);

    void GetBytes(TBytes& data) override;
    void GetNonZeroBytes(TBytes& data) override;
    std::uint32_t NextUInt32();

  private:
    void Seed(std::uint64_t state, std::uint64_t stream);

    std::uint64_t FState = 0;
    std::uint64_t FIncrement = 1; // always odd
};

} // namespace qn
