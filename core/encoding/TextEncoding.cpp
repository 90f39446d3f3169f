/*
 * Converts text between UTF-8 and UTF-16 through the platform's converters, upper-cases ASCII
 * letters, and turns UTF-8 text into bytes in a chosen encoding.
 */
#include "core/encoding/TextEncoding.h"

#include "platform/Utf.h"

namespace qn {

// The conversions themselves live with the platform's text handling, so that
// hashing a text and drawing it agree on every malformed sequence.
std::u16string ToUtf16(std::string_view text) {
    return Utf8ToUtf16(text);
}

std::string ToUtf8(std::u16string_view text) {
    return Utf16ToUtf8(text);
}

std::string AsciiUpper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return upper;
}

TBytes TextToBytes(std::string_view text, TTextEncoding encoding) {
    TBytes bytes;
    switch (encoding) {
    case TTextEncoding::Utf8:
        // UTF-8 bytes are copied as they are, malformed sequences included, with no round trip
        // through UTF-16.
        bytes.assign(text.begin(), text.end());
        break;
    case TTextEncoding::Utf16LE:
    case TTextEncoding::Utf16BE: {
        const bool bigEndian = encoding == TTextEncoding::Utf16BE;
        // A character outside the Basic Multilingual Plane is a surrogate pair here, so it yields
        // four bytes.
        for (const char16_t unit : ToUtf16(text)) {
            const std::uint8_t high = std::uint8_t(unit >> 8), low = std::uint8_t(unit);
            bytes.push_back(bigEndian ? high : low);
            bytes.push_back(bigEndian ? low : high);
        }
        break;
    }
    case TTextEncoding::Ascii:
        // This loop works per UTF-16 unit, so a character stored as a surrogate pair becomes two
        // '?' bytes.
        for (const char16_t unit : ToUtf16(text))
            bytes.push_back(unit < 0x80 ? std::uint8_t(unit) : std::uint8_t('?'));
        break;
    }
    return bytes;
}

} // namespace qn
