/*
 * Converts between hexadecimal text and bytes. Decoding widens the UTF-8 text to UTF-16, so length
 * checks and error messages count characters; it then validates each character pair and combines
 * it into one byte. Encoding maps each nibble through a 16-character alphabet chosen by the
 * caller.
 */
#include "core/encoding/Base16.h"

#include <cassert>

#include "core/encoding/PointerUtils.h"
#include "core/encoding/TextEncoding.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"

namespace qn {

TBytes TBase16::Decode(std::string_view text) {
    const std::u16string characters = ToUtf16(text);
    if (characters.empty())
        return {};
    // The length is tested before any character is looked at, so "xyz" reports odd length, not the
    // bad 'x'.
    if (characters.size() % 2 != 0)
        throw EArgumentBaseEncodingException(Format("Text cannot be odd length %s", text));

    TBytes bytes(characters.size() / 2);
    const char16_t* input = characters.data();
    const char16_t* end = TPointerUtils::Offset(input, std::int32_t(characters.size()));
    // i counts output bytes while input steps two characters at a time.
    for (std::size_t i = 0; input < end; ++i, input += 2) {
        // Each character is validated before HexDigitValue reads it, because that arithmetic gives
        // nonsense for non-hex characters.
        ValidateHexChar(input[0]);
        const std::int32_t high = HexDigitValue(input[0]);
        ValidateHexChar(input[1]);
        bytes[i] = std::uint8_t(high * 16 + HexDigitValue(input[1]));
    }
    return bytes;
}

std::string TBase16::EncodeWithAlphabet(const TBytes& bytes, std::string_view alphabet) {
    assert(alphabet.size() == 16);
    if (bytes.empty())
        return {};
    std::string text;
    text.reserve(2 * bytes.size());
    const std::uint8_t* end = TPointerUtils::Offset(bytes.data(), std::int32_t(bytes.size()));
    for (const std::uint8_t* input = bytes.data(); input < end; ++input) {
        // High nibble first: 0x3C gives alphabet[3] then alphabet[12], "3C" with the upper-case
        // alphabet.
        text += alphabet[*input >> 4];
        text += alphabet[*input & 0x0F];
    }
    return text;
}

void TBase16::ValidateHexChar(char16_t c) {
    const bool valid = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
    if (!valid)
        throw EInvalidOperationBaseEncodingException(
            Format("Invalid hex character: %s", ToUtf8(std::u16string_view(&c, 1))));
}

std::int32_t TBase16::HexDigitValue(char16_t c) {
    // Digits sit 48 below their value; upper-case letters 55 and lower-case 87.
    std::int32_t value = std::int32_t(c) - 48;
    // 'B' (66): 66-48=18, then 66-55=11. 'f' (102): 54, then 47, which is 16 or more, so subtract
    // 32 to get 15.
    if (value >= 10) {
        value = std::int32_t(c) - 55;
        if (value >= 16)
            value -= 32;
    }
    return value;
}

} // namespace qn
