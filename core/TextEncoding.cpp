/*
 * Converts between UTF-8 and UTF-16 and encodes text as bytes. Decoding reads one code point at a
 * time and turns any malformed sequence into U+FFFD, so conversion never throws on bad input.
 * TextToBytes passes its UTF-16 and ASCII output through ToUtf16 and so inherits that replacement,
 * while its UTF-8 output copies the input bytes unchanged.
 */
#include "core/TextEncoding.h"

namespace qn {

namespace {

constexpr char32_t Replacement = 0xFFFD;

// Decodes one code point starting at text[pos] and advances pos past it.
char32_t NextCodePoint(std::string_view text, std::size_t& pos) {
    // Callers must ensure pos is inside text; a bad lead byte consumes only itself.
    const auto lead = static_cast<unsigned char>(text[pos++]);
    if (lead < 0x80)
        return lead;
    int extra;
    char32_t point;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        point = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        point = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        point = lead & 0x07;
    } else {
        return Replacement;
    }
    for (int i = 0; i < extra; ++i) {
        // A missing or non-continuation byte is not consumed, so it is decoded again as the next
        // lead byte.
        if (pos >= text.size() || (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80)
            return Replacement;
        point = (point << 6) | (static_cast<unsigned char>(text[pos++]) & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are not characters.
    static constexpr char32_t Smallest[] = {0, 0x80, 0x800, 0x10000};
    // Example: C0 80 decodes to 0 with one extra byte, which is below 0x80, so it becomes U+FFFD.
    if (point < Smallest[extra] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return Replacement;
    return point;
}

// Expects a code point up to 0x10FFFF; for example U+00E9 becomes C3 A9.
void AppendUtf8(std::string& out, char32_t point) {
    if (point < 0x80) {
        out += char(point);
    } else if (point < 0x800) {
        out += char(0xC0 | (point >> 6));
        out += char(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += char(0xE0 | (point >> 12));
        out += char(0x80 | ((point >> 6) & 0x3F));
        out += char(0x80 | (point & 0x3F));
    } else {
        out += char(0xF0 | (point >> 18));
        out += char(0x80 | ((point >> 12) & 0x3F));
        out += char(0x80 | ((point >> 6) & 0x3F));
        out += char(0x80 | (point & 0x3F));
    }
}

} // namespace

std::u16string ToUtf16(std::string_view text) {
    std::u16string units;
    // Each input byte yields at most one unit, so this reserve is an upper bound.
    units.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t point = NextCodePoint(text, pos);
        if (point < 0x10000) {
            units += char16_t(point);
        } else {
            // Example: U+1F600 leaves 0xF600, giving high unit 0xD83D and low unit 0xDE00.
            units += char16_t(0xD800 + ((point - 0x10000) >> 10));
            units += char16_t(0xDC00 + ((point - 0x10000) & 0x3FF));
        }
    }
    return units;
}

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t point = text[i];
        // Only a high surrogate directly followed by a low one is joined; any lone surrogate
        // becomes U+FFFD.
        if (point >= 0xD800 && point <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            point = 0x10000 + ((point - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (point >= 0xD800 && point <= 0xDFFF) {
            point = Replacement;
        }
        AppendUtf8(out, point);
    }
    return out;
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
        bytes.assign(text.begin(), text.end());
        break;
    case TTextEncoding::Utf16LE:
    case TTextEncoding::Utf16BE: {
        const bool bigEndian = encoding == TTextEncoding::Utf16BE;
        for (const char16_t unit : ToUtf16(text)) {
            const std::uint8_t high = std::uint8_t(unit >> 8), low = std::uint8_t(unit);
            bytes.push_back(bigEndian ? high : low);
            bytes.push_back(bigEndian ? low : high);
        }
        break;
    }
    case TTextEncoding::Ascii:
        for (const char16_t unit : ToUtf16(text))
            bytes.push_back(unit < 0x80 ? std::uint8_t(unit) : std::uint8_t('?'));
        break;
    }
    return bytes;
}

} // namespace qn
