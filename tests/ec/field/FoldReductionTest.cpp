// The word-array arithmetic modulo 2^(64 n) - r against python3's integers.
#include <gtest/gtest.h>

#include "ec/field/FoldReduction.h"
#include "tests/ec/field/FieldTestSupport.h"

namespace qn::test {
namespace {

TEST(FoldReduction, ServesOnlyModuliJustBelowAPowerOfTwoOf64BitLimbs) {
    const TBigInteger secp256k1 =
        TBigInteger("FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEFFFFFC2F", 16);
    struct TCase {
        const char* what;
        TBigInteger q, r;
        bool serves;
    };
    const TBigInteger r64 = PowerOfTwo(64).Subtract(TBigInteger::One());
    for (const TCase& c : {
             // Serves accepts q = 2^(64k) - r only when r fits one limb and q + r is that power of
             // two; one limb, nine limbs, r = 2^64, a 255-bit q and a mismatched r are all
             // refused.
             TCase{"secp256k1", secp256k1, PowerOfTwo(256).Subtract(secp256k1), true},
             TCase{"r = 2^64 - 1", PowerOfTwo(256).Subtract(r64), r64, true},
             TCase{"r = 2^64", PowerOfTwo(256).Subtract(PowerOfTwo(64)), PowerOfTwo(64), false},
             TCase{"2^255 - 19: not whole limbs", PowerOfTwo(255).Subtract(TBigInteger::ValueOf(19)),
                   TBigInteger::ValueOf(19), false},
             TCase{"one limb", PowerOfTwo(64).Subtract(TBigInteger::ValueOf(59)), TBigInteger::ValueOf(59),
                   false},
             TCase{"nine limbs", PowerOfTwo(576).Subtract(TBigInteger::One()), TBigInteger::One(), false},
             TCase{"r that does not match q", secp256k1, TBigInteger::ValueOf(977), false},
         })
        EXPECT_EQ(TFoldReduction::Serves(c.q, c.r), c.serves) << c.what;
}

// Every operation on edge values (0, 1, q - 1, all-ones words, a sum of two
// products of the longest operands) and random ones, for one to eight limbs
// and r from 1 to 2^64 - 1.
TEST(FoldReduction, MatchesPython) {
    // A fixed seed makes the random cases repeat from run to run.
    std::mt19937_64 rng(2106);
    std::string input;
    std::vector<std::string> got;
    // Each pair gives q = 2^bits - r, so the bit sizes from 128 to 512 span two to eight limbs.
    for (const auto& [bits, rValue] : std::vector<std::pair<std::int32_t, TBigInteger>>{
             {256, TBigInteger("4294968273")}, // secp256k1: 2^32 + 977
             {128, TBigInteger::ValueOf(159)},
             {192, TBigInteger::One()},
             {256, PowerOfTwo(64).Subtract(TBigInteger::One())},
             {512, TBigInteger::ValueOf(569)},
         }) {
        const TBigInteger q = PowerOfTwo(bits).Subtract(rValue);
        const TFoldReduction fold(q, rValue);
        const TBigInteger one = TBigInteger::One(), qMinusOne = q.Subtract(one);
        const TBigInteger allOnes = PowerOfTwo(bits).Subtract(one);
        std::vector<TBigInteger> fieldValues{TBigInteger::Zero(), one, qMinusOne,
                                             q.Subtract(TBigInteger::Two()), PowerOfTwo(bits - 1)};
        for (int i = 0; i < 40; ++i)
            fieldValues.push_back(RandomBelow(rng, q));
        std::vector<TBigInteger> operands = fieldValues;
        operands.push_back(allOnes); // Multiply takes any operand of n limbs
        // Each record appends one input line and one result in the same order, so line i of the
        // script's output answers got[i].
        const auto record = [&](const char* op, const TBigInteger& x, const TBigInteger& y,
                                const TBigInteger& result) {
            input += std::string(op) + " " + HexOf(q) + " " + HexOf(x) + " " + HexOf(y) + "\n";
            got.push_back(HexOf(result));
        };
        for (std::size_t i = 0; i < operands.size(); ++i) {
            const TBigInteger& x = operands[i];
            // (i * 7 + 3) mod size spreads the partners: with 46 operands, i = 45 pairs with 318
            // mod 46 = 42.
            const TBigInteger& y = operands[(i * 7 + 3) % operands.size()];
            record("mul", x, y, fold.Multiply(x.GetMagnitude(), y.GetMagnitude()));
            record("mul", x, x, fold.Multiply(x.GetMagnitude(), x.GetMagnitude()));
        }
        // Add and Subtract get only values below q, unlike Multiply.
        for (std::size_t i = 0; i < fieldValues.size(); ++i) {
            const TBigInteger& x = fieldValues[i];
            const TBigInteger& y = fieldValues[(i * 5 + 1) % fieldValues.size()];
            record("add", x, y, fold.Add(x.GetMagnitude(), y.GetMagnitude()));
            // Python's % wraps a negative x - y into 0 .. q - 1, so the expected difference is
            // never negative.
            record("sub", x, y, fold.Subtract(x.GetMagnitude(), y.GetMagnitude()));
        }
        // 2 * allOnes^2 fills 2n limbs plus one bit, 2^(2 bits + 64) - 1 adds a full limb of ones,
        // and q^2 and q are exact multiples; the random values run from 2 bits + 1 to 2 bits + 63
        // bits.
        std::vector<TBigInteger> wide{allOnes.Multiply(allOnes).ShiftLeft(1),
                                      PowerOfTwo(2 * bits + 64).Subtract(one), q.Multiply(q), q};
        for (int i = 0; i < 20; ++i)
            wide.push_back(RandomBits(rng, 2 * bits + 1 + std::int32_t(rng() % 63)));
        for (const TBigInteger& x : wide)
            record("red", x, TBigInteger::Zero(), fold.Reduce(x.GetMagnitude()));
    }
    // One python3 process checks every case, since starting it is slow.
    const std::vector<std::string> expected = PythonLines(R"PY(
import sys
for line in sys.stdin:
    op, q, x, y = line.split()
    q, x, y = int(q, 16), int(x, 16), int(y, 16)
    print('%x' % ({'mul': x * y, 'add': x + y, 'sub': x - y, 'red': x}[op] % q))
)PY",
                                                          input);
    // ASSERT stops the test before the loop below would index past either vector.
    ASSERT_EQ(expected.size(), got.size());
    // The input is read again only to show the failing case's line next to a mismatch.
    std::istringstream cases(input);
    for (std::size_t i = 0; i < got.size(); ++i) {
        std::string line;
        std::getline(cases, line);
        EXPECT_EQ(got[i], expected[i]) << line;
    }
}

} // namespace
} // namespace qn::test
