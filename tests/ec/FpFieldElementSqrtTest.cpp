/*
 * Checks LucasSequence on an Fp element modulo the P224P prime against a python3 loop that applies
 * the Lucas recurrences one term at a time. P and Q are drawn below q from a fixed-seed
 * mt19937_64, so every run uses the same cases. First come hand-picked k values, then twenty
 * random k of at most 5000. Each case's U_k and V_k must match the model's line exactly in hex.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ec/FpFieldElement.h"
#include "tests/ec/FieldTestSupport.h"

namespace qn {
namespace {

using test::Element;
using test::HexOf;
using test::PrimeValue;

TEST(TFpFieldElementSqrt, ComputesLucasSequencesAsTheirRecurrence) {
    // U_0 = 0, U_1 = 1, V_0 = 2, V_1 = P, and each next term is
    // P * (last) - Q * (the one before), modulo q: python3 iterates that.
    const TBigInteger q = PrimeValue(test::P224P);
    const auto element = Element(q, TBigInteger::One());
    std::mt19937_64 rng(1103);
    std::vector<std::array<TBigInteger, 3>> cases; // P, Q, k
    // The list holds small k, powers of two, and 4095 and 4097 on either side of 4096, so the
    // handling of each bit of k is exercised at boundaries. The value 3 << 10 is 3072.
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
    // The model prints one line per case in input order, so index i pairs each case with its
    // expected U and V.
    ASSERT_EQ(expected.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& [P, Q, k] = cases[i];
        const auto [U, V] = element->LucasSequence(P, Q, k);
        EXPECT_EQ(HexOf(U) + " " + HexOf(V), expected[i])
            << "P = " << HexOf(P) << ", Q = " << HexOf(Q) << ", k = " << HexOf(k);
    }
}

} // namespace
} // namespace qn
