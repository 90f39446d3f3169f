#pragma once

#include <array>

#include "core/hash/BlockHash.h"

namespace qn {

// SHA-256 and its truncated relatives (FIPS 180-4): 64-byte blocks, big-endian
// message words and length. Fm_state holds H0..H7 in the standard's order; it
// is all zero until Initialize loads the initial hash value.
class TSHA2_256Base : public TBlockHash {
  protected:
    explicit TSHA2_256Base(std::int32_t hashSize);

    void Finish() override;
    void TransformBlock(const std::uint8_t* data, std::int32_t dataLength, std::int32_t index) override;

    std::array<std::uint32_t, 8> Fm_state{};
};

} // namespace qn
