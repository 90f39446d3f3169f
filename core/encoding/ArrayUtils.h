#pragma once

#include <cstdint>

#include "platform/Types.h"

namespace qn {

class TArrayUtils {
  public:
    // 0 for an empty array; otherwise h = length + 1 and, from the last byte to
    // the first, h = h * 257 xor byte, in 32-bit arithmetic.
    static std::int32_t GetArrayHashCode(const TBytes& data);
};

} // namespace qn
