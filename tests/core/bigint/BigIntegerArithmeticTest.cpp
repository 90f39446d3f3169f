/*
 * Checks TBigInteger on edge cases: a zero result with sign 0 and an empty magnitude, carries and
 * borrows across 32-bit magnitude words, the multiply and square paths, truncating division with
 * its remainder beside the non-negative Mod, the shift rules for negative values and extreme
 * counts, two's-complement bitwise operations, Pow, Min and Max, and that operations leave their
 * operands unchanged. Table rows pair inputs with hand-worked outputs, and each failure prints its
 * inputs.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/bigint/BigInteger.h"
#include "platform/Exceptions.h"
#include "tests/core/bigint/BigIntegerTestSupport.h"

// Edge cases of the arithmetic whose results python's integers cannot tell
// apart from a wrong path (sign rules, fast paths, exact errors). The bulk of
// the arithmetic is checked against python in BigIntegerDifferentialTest.

namespace qn {
namespace {

using test::Big;
using test::ExpectThrowsWithMessage;
using test::PowerOfTwo;

TEST(BigIntegerArithmetic, AdditionAndSubtractionEdges) {
    const TBigInteger sum = Big("5").Add(Big("-5"));
    EXPECT_EQ(sum.GetSignValue(), 0);
    // A sum that cancels must strip every word so that zero keeps its empty magnitude.
    EXPECT_TRUE(sum.GetMagnitude().empty());
    EXPECT_EQ(Big("0").Subtract(Big("7")).ToString(), "-7");
    const TBigInteger carried = Big("4294967295").Add(TBigInteger::One());
    EXPECT_EQ(carried.ToString(), "4294967296");
    // 4294967295 + 1 carries out of the single 32-bit word, so the result needs two words.
    EXPECT_EQ(carried.GetMagnitude().size(), 2u);
    // -4294967296 + 1 = -4294967295 fits one word again, so a leading zero word must be dropped.
    EXPECT_EQ(Big("-4294967296").Add(TBigInteger::One()).GetMagnitude().size(), 1u);
    // 2^64 - 1 fits in two words after the borrow from the third.
    EXPECT_EQ(Big("18446744073709551616").Subtract(TBigInteger::One()).GetMagnitude().size(), 2u);
}

TEST(BigIntegerArithmetic, MultiplicationPaths) {
    const TBigInteger x = Big("123456789012345678901234567890");
    EXPECT_EQ(x.Multiply(x), x.Square());
    // 65535^2 = 4294836225 still fits in one word; 65536^2 = 2^32 needs two.
    EXPECT_EQ(Big("65535").Square().GetMagnitude().size(), 1u);
    EXPECT_EQ(Big("65536").Square().GetMagnitude().size(), 2u);
    EXPECT_EQ(Big("-3").Multiply(Big("4")).ToString(), "-12"); // power-of-two factor: shift
    EXPECT_EQ(Big("4").Multiply(Big("-3")).ToString(), "-12");
    EXPECT_EQ(Big("-3").Multiply(Big("-3")).ToString(), "9");
    EXPECT_EQ(Big("-3").Multiply(Big("-4")).ToString(), "12");
    EXPECT_EQ(Big("0").Multiply(Big("-4")), TBigInteger::Zero());
    EXPECT_EQ(Big("-4").Square().ToString(), "16");
}

TEST(BigIntegerArithmetic, DivisionSignRulesTable) {
    struct Case {
        const char* x;
        const char* y;
        const char* quotient;
        const char* remainder;
        const char* mod; // by |y|
    };
    // Truncating division; Mod is the non-negative residue.
    const Case cases[] = {
        {"-7", "2", "-3", "-1", "1"},
        {"7", "-2", "-3", "1", "1"},
        {"-7", "-2", "3", "-1", "1"},
        {"5", "1", "5", "0", "0"},
        {"3", "1099511627776", "0", "3", "3"},
        {"1099511627781", "2147483648", "512", "5", "5"}, // one-word divisor, negative when read signed
        {"-1099511627781", "4294967296", "-256", "-5", "4294967291"},
        {"0", "-9", "0", "0", "0"},
        {"18446744073709551615", "4294967295", "4294967297", "0", "0"},
    };
    // 1099511627781 = 512*2147483648 + 5, and -1099511627781 divided by 2^32 gives -256 remainder
    // -5, whose residue is 4294967296 - 5 = 4294967291; the last row is (2^32-1)(2^32+1) with
    // nothing left over.
    for (const auto& c : cases) {
        const TBigInteger x = Big(c.x), y = Big(c.y);
        EXPECT_EQ(x.Divide(y).ToString(), c.quotient) << c.x << " / " << c.y;
        EXPECT_EQ(x.Remainder(y).ToString(), c.remainder) << c.x << " % " << c.y;
        const auto both = x.DivideAndRemainder(y);
        EXPECT_EQ(both[0].ToString(), c.quotient) << c.x << " / " << c.y;
        EXPECT_EQ(both[1].ToString(), c.remainder) << c.x << " % " << c.y;
        // Mod is given y's absolute value, because a negative modulus raises.
        EXPECT_EQ(x.Mod(y.Abs()).ToString(), c.mod) << c.x << " mod " << c.y;
    }
    // -8 % 2 is zero and must carry sign 0.
    EXPECT_EQ(Big("-8").Remainder(Big("2")).GetSignValue(), 0);
}

TEST(BigIntegerArithmetic, DivisionErrors) {
    const std::function<void()> byZero[] = {
        [] { Big("5").Divide(TBigInteger::Zero()); },
        [] { TBigInteger::Zero().Divide(TBigInteger::Zero()); },
        [] { Big("5").Remainder(TBigInteger::Zero()); },
        [] { TBigInteger::Zero().Remainder(TBigInteger::Zero()); },
        [] { Big("5").DivideAndRemainder(TBigInteger::Zero()); },
    };
    // Every division form raises the same message on a zero divisor, even when the dividend is
    // zero too.
    for (const auto& action : byZero)
        ExpectThrowsWithMessage<EArithmeticCryptoException>(action, "Division by Zero Error");
    // Mod reports a zero and a negative modulus with one message.
    ExpectThrowsWithMessage<EArithmeticCryptoException>([] { Big("5").Mod(TBigInteger::Zero()); },
                                                        "Modulus must be Positive");
    ExpectThrowsWithMessage<EArithmeticCryptoException>([] { Big("5").Mod(Big("-3")); },
                                                        "Modulus must be Positive");
}

TEST(BigIntegerArithmetic, ShiftEdges) {
    struct Case {
        const char* x;
        std::int32_t n;
        const char* shiftedRight;
    };
    // Truncation toward zero, except -1 once the shift reaches the bit length.
    const Case cases[] = {
        {"-5", 1, "-2"},   {"-5", 3, "-1"}, {"5", 3, "0"},   {"-8589934592", 1, "-4294967296"},
        {"-129", 8, "-1"}, {"-1", 0, "-1"}, {"-1", 5, "-1"}, {"0", 5, "0"},
    };
    // -129 has bit length 8, so shifting by 8 reaches it and gives -1; -5 has bit length 3, so
    // shifting by 3 does the same.
    for (const auto& c : cases)
        EXPECT_EQ(Big(c.x).ShiftRight(c.n).ToString(), c.shiftedRight) << c.x << " >> " << c.n;
    // A negative count shifts the other way.
    EXPECT_EQ(Big("1000").ShiftLeft(-2), Big("1000").ShiftRight(2));
    EXPECT_EQ(Big("1000").ShiftRight(-2), Big("1000").ShiftLeft(2));
    EXPECT_EQ(TBigInteger::Zero().ShiftLeft(100), TBigInteger::Zero());
    // -3 << 33 is -3 * 8589934592 = -25769803776, crossing a word boundary, and its bit count must
    // match the parsed value.
    EXPECT_EQ(Big("-3").ShiftLeft(33).ToString(), "-25769803776");
    EXPECT_EQ(Big("-3").ShiftLeft(33).GetBitCount(), Big("-25769803776").GetBitCount());
}

TEST(BigIntegerArithmetic, ShiftsByTheMostNegativeCountEnd) {
    // INT32_MIN has no 32-bit negation; as a left shift it moves right past any bit length, giving
    // 0 or -1, while as a right shift it would be a left shift by 2^31 and is refused.
    EXPECT_EQ(Big("12345").ShiftLeft(INT32_MIN), TBigInteger::Zero());
    EXPECT_EQ(Big("-12345").ShiftLeft(INT32_MIN).ToString(), "-1");
    ExpectThrowsWithMessage<EArithmeticCryptoException>([] { Big("1").ShiftRight(INT32_MIN); },
                                                        "Result too Large");
    // A left shift whose result would not have a 32-bit bit length raises instead of allocating.
    EXPECT_THROW(Big("1").ShiftLeft(INT32_MAX), EArithmeticCryptoException);
}

TEST(BigIntegerArithmetic, BitwiseTable) {
    struct Case {
        const char* x;
        const char* y;
        const char* andValue;
        const char* orValue;
        const char* xorValue;
        const char* andNot;
    };
    // Infinite two's complement, by hand.
    const Case cases[] = {
        {"6", "-4", "4", "-2", "-6", "2"},
        {"-1", "12345", "12345", "-1", "-12346", "-12346"},
        {"12345", "0", "0", "12345", "12345", "12345"},
        {"0", "-7", "0", "-7", "-7", "0"},
        {"-6", "-4", "-8", "-2", "6", "2"},
    };
    // For 6 and -4 (...11100): 0110 & 11100 = 0100 = 4, the xor is ...11010 = -6, and AndNot keeps
    // 6's bits under ~(-4) = 3, giving 2.
    for (const auto& c : cases) {
        const TBigInteger x = Big(c.x), y = Big(c.y);
        EXPECT_EQ(x.And(y).ToString(), c.andValue) << c.x << " & " << c.y;
        EXPECT_EQ(x.Or(y).ToString(), c.orValue) << c.x << " | " << c.y;
        EXPECT_EQ(x.Xor(y).ToString(), c.xorValue) << c.x << " ^ " << c.y;
        EXPECT_EQ(x.AndNot(y).ToString(), c.andNot) << c.x << " &~ " << c.y;
    }
}

TEST(BigIntegerArithmetic, PowTable) {
    // Zero to the power zero is taken as 1.
    EXPECT_EQ(Big("0").Pow(0).ToString(), "1");
    EXPECT_EQ(Big("0").Pow(5).ToString(), "0");
    EXPECT_EQ(Big("-2").Pow(3).ToString(), "-8");
    EXPECT_EQ(Big("4").Pow(3).ToString(), "64"); // power-of-two path
    EXPECT_EQ(Big("10").Pow(19).ToString(), "10000000000000000000");
    ExpectThrowsWithMessage<EArithmeticCryptoException>([] { Big("3").Pow(-1); }, "Negative Exponent");
    // 4^1073741824 = 2^2147483648 has a bit length of 2^31 + 1, beyond 32 bits, so Pow refuses it.
    ExpectThrowsWithMessage<EArithmeticCryptoException>([] { Big("4").Pow(1073741824); }, "Result too Large");
}

TEST(BigIntegerArithmetic, MinAndMax) {
    EXPECT_EQ(Big("-5").Min(Big("3")).ToString(), "-5");
    EXPECT_EQ(Big("-5").Max(Big("3")).ToString(), "3");
    // 2^64 takes a third 32-bit word while 2^63 fits in two.
    EXPECT_EQ(PowerOfTwo(64).Max(PowerOfTwo(63)), PowerOfTwo(64));
}

TEST(BigIntegerArithmetic, OperandsKeepTheirValues) {
    // x is -(2^128 + 1) and y is 2^64 + 1, so both span several words and x is negative.
    const TBigInteger x = Big("-340282366920938463463374607431768211457"), y = Big("18446744073709551617");
    const std::string xText = x.ToString(), yText = y.ToString();
    (void)x.Add(y);
    (void)x.Multiply(y);
    (void)x.DivideAndRemainder(y);
    (void)x.And(y);
    (void)x.FlipBit(3);
    (void)x.Inc();
    (void)y.SetBit(1);
    // Matching text after every call shows that none of these methods, FlipBit, Inc and SetBit
    // included, changes the object it is called on or its argument.
    EXPECT_EQ(x.ToString(), xText);
    EXPECT_EQ(y.ToString(), yText);
}

} // namespace
} // namespace qn
