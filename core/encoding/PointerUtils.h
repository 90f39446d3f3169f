#pragma once

#include <cstdint>

namespace qn {

// Pointer advance for walking a buffer to its end: a negative count, or an
// advance that would wrap around the address space, raises
// EInvalidOperationBaseEncodingException before any pointer is formed.
class TPointerUtils {
  public:
    static const std::uint8_t* Offset(const std::uint8_t* address, std::int32_t count);
    // count counts 16-bit characters.
    static const char16_t* Offset(const char16_t* address, std::int32_t count);
};

} // namespace qn
