#pragma once

#include "core/hash/MDBase.h"

namespace qn {

// RIPEMD-160 (ISO/IEC 10118-3): five state words, 20-byte digest.
class TRIPEMD160 : public TMDBase {
  public:
    TRIPEMD160();

    std::string GetName() const override { return "TRIPEMD160"; }
    void Initialize() override;

  protected:
    void TransformBlock(const std::uint8_t* data, std::int32_t dataLength, std::int32_t index) override;
};

} // namespace qn
