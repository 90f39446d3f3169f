#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Types.h"

namespace qn {

// Hexadecimal text to bytes and back. Texts are UTF-8; lengths and offending
// characters count UTF-16 characters, so a non-ASCII character is one
// character, as a user sees it.
class TBase16 {
  public:
    // Two characters per byte, either case. Odd length raises
    // EArgumentBaseEncodingException (checked first), a non-hex character
    // EInvalidOperationBaseEncodingException naming the first such character.
    static TBytes Decode(std::string_view text);
    // Two characters of the 16-character alphabet per byte, high nibble first.
    static std::string EncodeWithAlphabet(const TBytes& bytes, std::string_view alphabet);

    static void ValidateHexChar(char16_t c);
    // Only for characters that passed ValidateHexChar.
    static std::int32_t HexDigitValue(char16_t c);
};

} // namespace qn
