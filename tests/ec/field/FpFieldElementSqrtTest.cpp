/*
 * Tests TFpFieldElement::Sqrt on four primes against python3's Euler criterion, and LucasSequence
 * against python3 stepping the recurrence term by term. Each check first builds all of its inputs,
 * sends them to one python3 run as hex lines, and then compares answer i with input i. Both sides
 * must therefore keep the same order and count. The P-224 root test keeps a
 * TSeededBigIntegerRandom alive for its whole body, so the global big-integer random source is
 * seeded before Sqrt runs and is put back afterwards.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/random/Random.h"
#include "ec/field/FpFieldElement.h"
#include "platform/Exceptions.h"
#include "tests/ec/field/FieldTestSupport.h"

namespace qn {
namespace {

using test::Element;
using test::HexOf;
using test::PrimeValue;

// The Lucas branch draws its P from the big-integer random source; a seeded
// generator keeps the test repeatable. The previous source comes back after.
class TSeededBigIntegerRandom {
  public:
    TSeededBigIntegerRandom() {
        try {
            // GetRandomSource throws when no source has been set yet; FPrevious then stays empty,
            // and the destructor puts that empty state back.
            FPrevious = TBigInteger::GetRandomSource();
        } catch (const EInvalidOperationCryptoException&) {
            // none set yet
        }
        TBigInteger::SetRandomSource(std::make_shared<TRandom>(1));
    }
    // Runs when the scope ends, including when an ASSERT returns early, so a failing test still
    // restores the global source.
    ~TSeededBigIntegerRandom() { TBigInteger::SetRandomSource(FPrevious); }
    // Copying is deleted so that only one object restores FPrevious for each seeding.
    TSeededBigIntegerRandom(const TSeededBigIntegerRandom&) = delete;
    TSeededBigIntegerRandom& operator=(const TSeededBigIntegerRandom&) = delete;

  private:
    IRandomPtr FPrevious;
};

// Takes square roots of random values and of random squares: a quadratic
// residue (by python3's Euler criterion) must give a root whose square is the
// value, a non-residue must give nothing.
void ExpectSquareRootsAreRight(const test::TTestPrime& prime) {
    const TBigInteger q = PrimeValue(prime);
    // The seed depends only on the bit length, so the draws can be repeated and differ between
    // sizes; for example, a 256-bit prime gives 256 * 7 + 1 = 1793.
    std::mt19937_64 rng(q.GetBitLength() * 7 + 1);
    std::vector<TBigInteger> values;
    // The loop makes 80 values: 40 uniform draws, where about half are non-residues, and 40
    // squares, which must be residues.
    for (int i = 0; i < 40; ++i) {
        values.push_back(test::RandomBelow(rng, q));
        const TBigInteger root = test::RandomBelow(rng, q);
        values.push_back(root.Multiply(root).Mod(q));
    }
    std::string lines;
    for (const auto& x : values)
        lines += HexOf(x) + "\n";
    // The script prints 1 for zero too, because pow(0, (q - 1) // 2, q) is 0 and would otherwise
    // mark zero as a non-residue.
    const auto residue =
        test::PythonLines("import sys\nq = int('" + std::string(prime.hex) +
                              "', 16)\n"
                              "for line in sys.stdin:\n"
                              "    x = int(line, 16)\n"
                              "    print(1 if x == 0 or pow(x, (q - 1) // 2, q) == 1 else 0)\n",
                          lines);
    // If python3 returned fewer lines, the loop below would misread residue[i]; this stops the
    // test before that can happen.
    ASSERT_EQ(residue.size(), values.size());
    int squares = 0, nonSquares = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto x = Element(q, values[i]);
        const IECFieldElementPtr root = x->Sqrt();
        if (residue[i] == "1") {
            ++squares;
            // ASSERT rather than EXPECT, so a null root returns from the function before
            // root->Square() would dereference it.
            ASSERT_NE(root, nullptr) << prime.name << ": no root of the square " << x->ToString();
            EXPECT_TRUE(root->Square()->Equals(x))
                << prime.name << ": x = " << x->ToString() << ", root = " << root->ToString();
        } else {
            ++nonSquares;
            EXPECT_EQ(root, nullptr) << prime.name << ": a root of the non-square " << x->ToString();
        }
    }
    // These are loose bounds on the seeded draws: the squares count is at least the 40 built
    // squares plus any residue among the uniform draws.
    EXPECT_GT(nonSquares, 5) << prime.name;
    EXPECT_GT(squares, 40) << prime.name;
}

TEST(TFpFieldElementSqrt, TakesOneExponentiationWhenQIs3Mod4) {
    ExpectSquareRootsAreRight(test::Secp256k1P);
    ExpectSquareRootsAreRight(test::P256P);
}

TEST(TFpFieldElementSqrt, UsesAtkinsStepsWhenQIs5Mod8) {
    ExpectSquareRootsAreRight(test::Curve25519P);
}

TEST(TFpFieldElementSqrt, UsesTheLucasSequenceWhenQIs1Mod8) {
    TSeededBigIntegerRandom seeded;
    ExpectSquareRootsAreRight(test::P224P);
}

TEST(TFpFieldElementSqrt, ComputesLucasSequencesAsTheirRecurrence) {
    // U_0 = 0, U_1 = 1, V_0 = 2, V_1 = P, and each next term is
    // P * (last) - Q * (the one before), modulo q: python3 iterates that.
    const TBigInteger q = PrimeValue(test::P224P);
    const auto element = Element(q, TBigInteger::One());
    std::mt19937_64 rng(1103);
    std::vector<std::array<TBigInteger, 3>> cases; // P, Q, k
    // The fixed exponents cover the smallest k and both dense and sparse bit patterns, such as
    // 4095 = 0xfff, 4097 = 0x1001 and 3 << 10 = 3072.
    for (std::int64_t k : {1, 2, 3, 4, 5, 8, 96, 1024, 3 << 10, 4095, 4097})
        cases.push_back({test::RandomBelow(rng, q), test::RandomBelow(rng, q), TBigInteger::ValueOf(k)});
    for (int i = 0; i < 20; ++i)
        cases.push_back(
            {test::RandomBelow(rng, q), test::RandomBelow(rng, q), TBigInteger::ValueOf(1 + rng() % 5000)});
    std::string lines;
    for (const auto& [P, Q, k] : cases)
        lines += HexOf(P) + " " + HexOf(Q) + " " + HexOf(k) + "\n";
    const auto expected = test::PythonLines("import sys\nq = int('" + std::string(test::P224P.hex) +
                                                "', 16)\n"
                                                "for line in sys.stdin:\n"
                                                "    P, Q, k = (int(v, 16) for v in line.split())\n"
                                                "    u0, u1, v0, v1 = 0, 1, 2, P\n"
                                                "    for _ in range(k - 1):\n"
                                                "        u0, u1 = u1, (P * u1 - Q * u0) % q\n"
                                                "        v0, v1 = v1, (P * v1 - Q * v0) % q\n"
                                                "    print(format(u1, 'x'), format(v1, 'x'))\n",
                                            lines);
    ASSERT_EQ(expected.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& [P, Q, k] = cases[i];
        // The element is used only as a P-224 field object, so U and V are compared as residues
        // modulo that q.
        const auto [U, V] = element->LucasSequence(P, Q, k);
        EXPECT_EQ(HexOf(U) + " " + HexOf(V), expected[i])
            << "P = " << HexOf(P) << ", Q = " << HexOf(Q) << ", k = " << HexOf(k);
    }
}

} // namespace
} // namespace qn
