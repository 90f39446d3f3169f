#pragma once

#include <string>
#include <string_view>

namespace qn {

// Texts travel as UTF-16 where they are the user's (edit fields, barcode texts,
// canvas output) and as UTF-8 where they are the program's (exception messages).
// A lone surrogate or a malformed UTF-8 sequence becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

// The shortest prefix of a UTF-8 text that holds at least utf16Units UTF-16
// code units, or the whole text when it holds fewer. It never ends inside a
// character: a character beyond U+FFFF (two code units) is taken whole even
// where the count would end between its two halves.
std::string_view Utf8Prefix(std::string_view text, std::size_t utf16Units);

} // namespace qn
