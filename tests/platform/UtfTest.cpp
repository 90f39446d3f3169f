#include <gtest/gtest.h>

#include "platform/Utf.h"

namespace qn {
namespace {

TEST(Utf, ConvertsBetweenUtf16AndUtf8) {
    // UTF-16 text, its UTF-8 bytes (one, two, three and four byte sequences)
    const struct {
        std::u16string utf16;
        std::string utf8;
    } cases[] = {
        {u"", ""},
        {u"1BoatSLRHtKNngkdXEeobR76b53LETtpyT", "1BoatSLRHtKNngkdXEeobR76b53LETtpyT"},
        {u"\u00e9", "\xc3\xa9"},
        {u"\u70b9\u8317", "\xe7\x82\xb9\xe8\x8c\x97"},
        {u"\U0001F600", "\xf0\x9f\x98\x80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8);
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
    }
}

TEST(Utf, ReplacesMalformedInput) {
    EXPECT_EQ(Utf16ToUtf8(u"a\xD800"
                          u"b"),
              "a\xef\xbf\xbd"
              "b");
    EXPECT_EQ(Utf16ToUtf8(u"\xDC00"), "\xef\xbf\xbd");
    EXPECT_EQ(Utf8ToUtf16("a\xff"
                          "b"),
              u"a\uFFFDb");
    EXPECT_EQ(Utf8ToUtf16("\xc0\xaf"), u"\uFFFD\uFFFD");           // overlong "/"
    EXPECT_EQ(Utf8ToUtf16("\xe7\x82"), u"\uFFFD\uFFFD");           // cut short
    EXPECT_EQ(Utf8ToUtf16("\xed\xa0\x80"), u"\uFFFD\uFFFD\uFFFD"); // an encoded surrogate
}

// Prefixes are counted in UTF-16 units and never split a UTF-8 sequence.
TEST(Utf, PrefixesEndBetweenCharacters) {
    const struct {
        const char* text;
        std::size_t units;
        const char* prefix;
    } cases[] = {
        {"abc", 2, "ab"},
        {"abc", 5, "abc"},
        {"abc", 0, ""},
        {"a\xC3\xA9z", 2, "a\xC3\xA9"},                  // U+00E9, one unit in two bytes
        {"\xE2\x82\xAC\xE2\x82\xAC", 1, "\xE2\x82\xAC"}, // U+20AC, one unit
        {"a\xF0\x9F\x98\x80z", 2, "a\xF0\x9F\x98\x80"},  // U+1F600, taken whole
        {"a\xF0\x9F\x98\x80z", 3, "a\xF0\x9F\x98\x80"},
        {"\xFF"
         "ab",
         2,
         "\xFF"
         "a"}, // a stray byte counts as one character
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8Prefix(c.text, c.units), c.prefix) << c.text << " " << c.units;
}

} // namespace
} // namespace qn
