#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/Types.h"

namespace qn {

// Base58 over one alphabet: bytes as a big-endian number in base 58, each
// leading zero byte as one copy of the alphabet's first character.
class IBase58 {
  public:
    virtual ~IBase58() = default;

    virtual std::string Encode(const TBytes& bytes) const = 0;
    virtual TBytes Decode(std::string_view text) const = 0;
};

using IBase58Ptr = std::shared_ptr<IBase58>;

} // namespace qn
