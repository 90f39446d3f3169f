#pragma once

#include <string>
#include <string_view>

#include "platform/Types.h"

namespace qn {

// How a text becomes bytes before it is hashed. Texts inside the program are
// UTF-8; the encodings below are what a caller may ask the bytes to be.
enum class TTextEncoding {
    Utf8,
    Utf16LE, // two bytes per UTF-16 code unit, least significant first
    Utf16BE, // two bytes per UTF-16 code unit, most significant first
    Ascii,   // one byte per character; characters above 127 become '?'
};

// UTF-8 text as UTF-16 code units. A malformed sequence becomes U+FFFD, so
// every input has a result.
std::u16string ToUtf16(std::string_view text);

// UTF-16 code units as UTF-8 text; an unpaired surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);

// The text with the ASCII letters a-z upper-cased; every other byte kept.
std::string AsciiUpper(std::string_view text);

// The bytes of a UTF-8 text in the given encoding.
TBytes TextToBytes(std::string_view text, TTextEncoding encoding);

} // namespace qn
