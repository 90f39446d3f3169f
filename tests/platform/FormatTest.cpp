/*
 * Checks that Format fills %d, %u and %s from numbers and from both C and std strings, that it
 * refuses bad format strings with EConvertError, and that the exception types keep their message
 * when caught by a base.
 */
#include <gtest/gtest.h>

#include "platform/Exceptions.h"
#include "platform/Format.h"

namespace qn {
namespace {

TEST(Format, FillsTextAndNumberDirectivesInOrder) {
    EXPECT_EQ(Format("Unknown Key Size \"%d\"", 100), "Unknown Key Size \"100\"");
    EXPECT_EQ(Format("Invalid Point Encoding %u", 5u), "Invalid Point Encoding 5");
    EXPECT_EQ(Format("%s: %d of %s", "a", -7, std::string("b")), "a: -7 of b");
    // A doubled percent sign prints as one.
    EXPECT_EQ(Format("100%% sure %s", "x"), "100% sure x");
    EXPECT_EQ(Format("no directive"), "no directive");
}

TEST(Format, RefusesMissingArgumentsAndUnknownDirectives) {
    EXPECT_THROW(Format("%s and %s", "one"), EConvertError);
    EXPECT_THROW(Format("%x", 1), EConvertError);
    // A lone % at the end counts as an unfinished directive.
    EXPECT_THROW(Format("trailing %"), EConvertError);
}

TEST(Exceptions, CarryTheirMessageThroughEveryBase) {
    try {
        throw EArgumentNilCryptoException("Buffer Cannot be Nil");
    } catch (const ECryptoException& e) {
        EXPECT_STREQ(e.what(), "Buffer Cannot be Nil");
        EXPECT_EQ(e.Message(), "Buffer Cannot be Nil");
    }
    EXPECT_THROW(throw EIndexOutOfRangeHashException("x"), Exception);
    EXPECT_THROW(throw EArgumentBaseEncodingException("x"), std::exception);
}

} // namespace
} // namespace qn
