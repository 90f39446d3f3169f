#pragma once

#include <stdexcept>
#include <string>

#include "platform/Types.h"

namespace qn::test {

// Byte arrays as tests write them, converted here rather than by the program's
// own hex encoding, which some of the tests check.

// The bytes of a text's characters, one byte each.
inline TBytes BytesOf(const std::string& text) {
    return TBytes(text.begin(), text.end());
}

// The bytes written as hexadecimal digits, two per byte, most significant
// first.
inline TBytes BytesFromHex(const std::string& hex) {
    if (hex.size() % 2 != 0)
        throw std::invalid_argument("an odd number of hex digits: " + hex);
    TBytes bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2)
        bytes.push_back(std::uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// The bytes as lower-case hexadecimal, two digits per byte.
inline std::string HexOf(const TBytes& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (std::uint8_t b : bytes)
        hex += {digits[b >> 4], digits[b & 15]};
    return hex;
}

} // namespace qn::test
