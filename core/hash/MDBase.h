#pragma once

#include <vector>

#include "core/hash/BlockHash.h"

namespace qn {

// The base of the MD-family hashes: 64-byte blocks, little-endian message
// words and length. Fm_state has the word count given at construction and is
// all zero until Initialize.
class TMDBase : public TBlockHash {
  public:
    void Initialize() override;

  protected:
    TMDBase(std::int32_t stateWords, std::int32_t hashSize);

    void Finish() override;
    TBytes GetResult() override;

    std::vector<std::uint32_t> Fm_state;
};

} // namespace qn
