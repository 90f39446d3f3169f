/*
 * Unit tests for the multiword natural-number helpers, which work on arrays of 32-bit words stored
 * least significant word first: addition returns its carry out, subtraction returns a borrow of -1
 * or 0, comparison starts at the top word and treats words as unsigned, and there are checks for
 * zero and one.
 */
#include <gtest/gtest.h>

#include "ec/field/Nat.h"

namespace qn {
namespace {

TEST(TNat, CreatesZeroFilledArrays) {
    EXPECT_EQ(TNat::Create(3), (TNatWords{0, 0, 0}));
    EXPECT_TRUE(TNat::IsZero(TNat::Create(5)));
}

TEST(TNat, AddCarriesAcrossWordsAndReturnsTheCarryOut) {
    TNatWords z = TNat::Create(2);
    // Worked case: 0xffffffff + 1 wraps word 0 to 0 and carries into word 1, which wraps as well,
    // so the carry out is 1 and every word of z is 0.
    EXPECT_EQ(TNat::Add(TNatWords{0xffffffff, 0xffffffff}, TNatWords{1, 0}, z), 1u);
    EXPECT_EQ(z, (TNatWords{0, 0}));
    // Low word 0xffffffff + 2 gives 1 with a carry; the high word is 1 + 3 + 1 = 5, and nothing is
    // carried out.
    EXPECT_EQ(TNat::Add(TNatWords{0xffffffff, 1}, TNatWords{2, 3}, z), 0u);
    EXPECT_EQ(z, (TNatWords{1, 5}));
}

TEST(TNat, SubtractBorrowsAcrossWordsAndReturnsTheBorrowOut) {
    TNatWords z = TNat::Create(2);
    // Taking 1 from 0 borrows through both words, so every word of z becomes all ones and the
    // borrow out is -1.
    EXPECT_EQ(TNat::Subtract(TNatWords{0, 0}, TNatWords{1, 0}, z), -1);
    EXPECT_EQ(z, (TNatWords{0xffffffff, 0xffffffff}));
    // Low word 0 - 1 gives 0xffffffff and borrows; the high word is 5 - 2 - 1 = 2, so there is no
    // borrow out.
    EXPECT_EQ(TNat::Subtract(TNatWords{0, 5}, TNatWords{1, 2}, z), 0);
    EXPECT_EQ(z, (TNatWords{0xffffffff, 2}));
}

TEST(TNat, ComparesFromTheMostSignificantWordUnsigned) {
    // x, y, expected
    const struct {
        TNatWords x, y;
        int order;
    } cases[] = {
        {{5, 1}, {7, 1}, -1},
        {{0, 2}, {0xffffffff, 1}, 1},          // the top word decides
        {{0x80000000, 0}, {0x7fffffff, 0}, 1}, // unsigned words
        {{3, 4}, {3, 4}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TNat::Compare(c.x, c.y), c.order)
            << c.x[1] << ":" << c.x[0] << " vs " << c.y[1] << ":" << c.y[0];
}

TEST(TNat, RecognisesOne) {
    EXPECT_TRUE(TNat::IsOne(TNatWords{1, 0, 0}));
    EXPECT_FALSE(TNat::IsOne(TNatWords{1, 0, 1}));
    EXPECT_FALSE(TNat::IsOne(TNatWords{0, 0, 0}));
}

} // namespace
} // namespace qn
