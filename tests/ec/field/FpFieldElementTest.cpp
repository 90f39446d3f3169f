/*
 * Tests TFpFieldElement's reduction, arithmetic, encoding, equality, hashing, inversion and
 * square-root edge cases. Most checks are differential: they collect inputs for every test prime,
 * get the expected hex from a single python3 run, and compare line by line. The reduction tests
 * also pin down which path CalculateResidue picks for each prime: a small or wide positive residue
 * for folding, a negated Barrett constant, or an uninitialized value for the plain remainder. The
 * remaining tests check single behaviours, such as returning the same object for no-op results and
 * counting inversions through TInversionCounter.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ec/field/FpFieldElement.h"
#include "ec/field/InversionCounter.h"
#include "platform/Exceptions.h"
#include "tests/core/bigint/BigIntegerTestSupport.h"
#include "tests/ec/field/FieldTestSupport.h"

namespace qn {
namespace {

using test::Element;
using test::HexOf;
using test::PrimeValue;

// ---- Reduction paths ----------------------------------------------------

// Checks ModReduce against python3's % on products of field values, their
// negatives, and multiples of q, for each prime.
void ExpectModReduceMatchesPython(std::initializer_list<test::TTestPrime> primes) {
    // Each input keeps a pointer into the caller's initializer_list, which lives for the whole
    // call, so that the modulus can be found again after python3 answers.
    std::vector<std::pair<const test::TTestPrime*, TBigInteger>> inputs;
    for (const auto& prime : primes) {
        const TBigInteger q = PrimeValue(prime);
        const TBigInteger top = q.Subtract(TBigInteger::One());
        // The edge inputs are zero, q and 2q (both reduce to 0), q^2, -q, and (q - 1)^2, the
        // largest product of two field values.
        for (const TBigInteger& x :
             {TBigInteger::Zero(), q, q.ShiftLeft(1), q.Multiply(q), q.Negate(), top.Multiply(top)})
            inputs.emplace_back(&prime, x);
        std::mt19937_64 rng(q.GetBitLength());
        for (int i = 0; i < 300; ++i) {
            const TBigInteger product = test::RandomBelow(rng, q).Multiply(test::RandomBelow(rng, q));
            // Every third product is negated, because python3's % always returns a value in 0 to q
            // - 1, and ModReduce must match that for negative inputs too.
            inputs.emplace_back(&prime, i % 3 == 2 ? product.Negate() : product);
        }
    }
    std::string lines;
    for (const auto& [prime, x] : inputs)
        lines += std::string(prime->hex) + " " + HexOf(x) + "\n";
    const auto expected = test::PythonLines("import sys\n"
                                            "for line in sys.stdin:\n"
                                            "    q, x = (int(v, 16) for v in line.split())\n"
                                            "    print(format(x % q, 'x'))\n",
                                            lines);
    ASSERT_EQ(expected.size(), inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const auto& [prime, x] = inputs[i];
        // The element's value does not matter here; it only supplies the modulus that ModReduce
        // reduces by.
        const auto element = Element(PrimeValue(*prime), TBigInteger::Zero());
        EXPECT_EQ(HexOf(element->ModReduce(x)), expected[i]) << prime->name << ": x = " << HexOf(x);
    }
}

TEST(TFpFieldElementReduction, FoldsSecp256k1ProductsWithItsSmallResidue) {
    // SEC 2: p = 2^256 - (2^32 + 977).
    EXPECT_EQ(TFpFieldElement::CalculateResidue(PrimeValue(test::Secp256k1P)),
              TBigInteger::ValueOf(4294968273));
    ExpectModReduceMatchesPython({test::Secp256k1P});
}

TEST(TFpFieldElementReduction, FoldsP224ProductsWithAWideResidue) {
    // 2^224 - p = 2^96 - 1: each fold still leaves a long high part.
    EXPECT_EQ(TFpFieldElement::CalculateResidue(PrimeValue(test::P224P)),
              TBigInteger::One().ShiftLeft(96).Subtract(TBigInteger::One()));
    // Because 2^96 - 1 is much wider than secp256k1's residue, each fold here leaves a high part
    // of up to 96 bits to fold again.
    ExpectModReduceMatchesPython({test::P224P});
}

TEST(TFpFieldElementReduction, FoldsAModulusOfOddBitLengthWhoseTopBitsAreOnes) {
    // 2^255 - 19: 255 bits, but its top 64 bits are all ones, so r = 19.
    EXPECT_EQ(TFpFieldElement::CalculateResidue(PrimeValue(test::Curve25519P)), TBigInteger::ValueOf(19));
    ExpectModReduceMatchesPython({test::Curve25519P});
}

TEST(TFpFieldElementReduction, FoldsWithoutMultiplyingWhenTheResidueIsOne) {
    EXPECT_EQ(TFpFieldElement::CalculateResidue(PrimeValue(test::Mersenne521)), TBigInteger::One());
    ExpectModReduceMatchesPython({test::Mersenne521});
}

TEST(TFpFieldElementReduction, ReducesP256AndBrainpoolByBarrett) {
    for (const auto& prime : {test::P256P, test::BrainpoolP256r1P}) {
        const TBigInteger q = PrimeValue(prime);
        // mu is floor(2^512 / q); CalculateResidue must return exactly its negation, which sets
        // these primes apart from the positive residues in the folding tests above.
        const TBigInteger mu = TBigInteger::One().ShiftLeft(512).Divide(q);
        EXPECT_EQ(TFpFieldElement::CalculateResidue(q), mu.Negate()) << prime.name;
    }
    ExpectModReduceMatchesPython({test::P256P, test::BrainpoolP256r1P});
}

TEST(TFpFieldElementReduction, TakesThePlainRemainderWithoutAResidue) {
    // Below 96 bits, and 101 bits that are neither whole bytes nor topped by 64 ones.
    for (const auto& prime : {test::Mersenne89, test::Prime32, test::Prime101})
        EXPECT_FALSE(TFpFieldElement::CalculateResidue(PrimeValue(prime)).GetIsInitialized()) << prime.name;
    ExpectModReduceMatchesPython({test::Mersenne89, test::Prime32, test::Prime101});
}

// ---- Every operation against python3 --------------------------------------

// One line per case: the results of every operation on the elements a, b, c
// and d, in the order the python script below computes them.
std::string OperationResults(const test::TTestPrime& prime, const TBigInteger& a, const TBigInteger& b,
                             const TBigInteger& c, const TBigInteger& d) {
    const TBigInteger q = PrimeValue(prime);
    const auto ea = Element(q, a);
    const IECFieldElementPtr eb = Element(q, b), ec = Element(q, c), ed = Element(q, d);
    const std::vector<IECFieldElementPtr> results = {
        ea->Add(eb),
        ea->AddOne(),
        ea->Subtract(eb),
        ea->Multiply(eb),
        eb->GetIsZero() ? ea : ea->Divide(eb),
        ea->Negate(),
        ea->Square(),
        ea->GetIsZero() ? ea : ea->Invert(),
        ea->MultiplyMinusProduct(eb, ec, ed),
        ea->MultiplyPlusProduct(eb, ec, ed),
        ea->SquareMinusProduct(ec, ed),
        ea->SquarePlusProduct(ec, ed),
        ea->SquarePow(3),
    };
    std::string line;
    for (const auto& r : results)
        line += r->ToString() + " ";
    // ModHalf, ModDouble and ModHalfAbs take the raw value a rather than an element. half_abs
    // divides a by two when a is even and q - a when a is odd; for example, with q = 7, a = 3
    // gives (7 - 3) / 2 = 2, and a = 4 gives 2.
    line += HexOf(ea->ModHalf(a)) + " " + HexOf(ea->ModDouble(a)) + " " + HexOf(ea->ModHalfAbs(a));
    return line;
}

// The list r must keep the order of the results vector in OperationResults. format(v, 'x') gives
// lowercase hex without leading zeros, and ToString must produce the same form for the lines to
// compare equal.
const char* const OperationsScript = R"(import sys
for line in sys.stdin:
    q, a, b, c, d = (int(v, 16) for v in line.split())
    inv = lambda v: pow(v, -1, q) if v else 0
    div = a * inv(b) % q if b else a
    half = a * pow(2, -1, q) % q
    half_abs = (q - a if a % 2 else a) // 2
    r = [(a + b) % q, (a + 1) % q, (a - b) % q, a * b % q, div, -a % q, a * a % q, inv(a) if a else a,
         (a * b - c * d) % q, (a * b + c * d) % q, (a * a - c * d) % q, (a * a + c * d) % q, pow(a, 8, q),
         half, 2 * a % q, half_abs]
    print(' '.join(format(v, 'x') for v in r))
)";

TEST(TFpFieldElementArithmetic, MatchesPythonOnRandomElementsOfEveryField) {
    // One seeded generator serves every prime in turn, so adding or reordering primes changes the
    // values drawn for the ones that follow.
    std::mt19937_64 rng(2102);
    std::string lines;
    std::vector<std::string> got, inputs;
    for (const auto& prime : test::AllTestPrimes) {
        const TBigInteger q = PrimeValue(prime);
        const TBigInteger top = q.Subtract(TBigInteger::One());
        // Edge values first (the largest sums of products, zero, one), then random ones.
        std::vector<std::array<TBigInteger, 4>> cases = {{top, top, top, top},
                                                         {TBigInteger::Zero(), top, top, TBigInteger::One()},
                                                         {TBigInteger::One(), TBigInteger::One(), top, top}};
        for (int i = 0; i < 60; ++i)
            cases.push_back({test::RandomBelow(rng, q), test::RandomBelow(rng, q), test::RandomBelow(rng, q),
                             test::RandomBelow(rng, q)});
        for (const auto& [a, b, c, d] : cases) {
            const std::string input =
                std::string(prime.hex) + " " + HexOf(a) + " " + HexOf(b) + " " + HexOf(c) + " " + HexOf(d);
            // inputs is kept only so that a failing line can report which prime and operands
            // produced it.
            inputs.push_back(prime.name + std::string(": ") + input);
            lines += input + "\n";
            got.push_back(OperationResults(prime, a, b, c, d));
        }
    }
    const auto expected = test::PythonLines(OperationsScript, lines);
    ASSERT_EQ(expected.size(), got.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], expected[i]) << inputs[i];
}

// ---- Single behaviours ------------------------------------------------------

TEST(TFpFieldElement, RejectsValuesOutsideTheField) {
    const TBigInteger q = PrimeValue(test::Secp256k1P);
    // The message is compared exactly, including the spaces around x.
    const std::string message = "Value Invalid in Fp Field Element, \" x \"";
    // The rejected values are q, q + 1, -1, and a default-constructed TBigInteger, so both
    // out-of-range and uninitialized values must throw.
    for (const TBigInteger& x : {q, q.Add(TBigInteger::One()), TBigInteger::One().Negate(), TBigInteger()})
        test::ExpectThrowsWithMessage<EArgumentCryptoException>([&] { Element(q, x); }, message);
}

TEST(TFpFieldElement, WrapsAroundAtTheEdgesOfTheField) {
    const TBigInteger q = PrimeValue(test::Secp256k1P);
    const TBigInteger top = q.Subtract(TBigInteger::One());
    EXPECT_TRUE(Element(q, top)->AddOne()->GetIsZero());
    EXPECT_EQ(Element(q, TBigInteger::One())->Negate()->ToBigInteger(), top);
    const auto zero = Element(q, TBigInteger::Zero());
    // Pointer identity is checked: negating zero must return the same object rather than a new
    // zero.
    EXPECT_EQ(zero->Negate().get(), static_cast<IECFieldElement*>(zero.get()))
        << "Negate of 0 is the element itself";
    const auto five = Element(q, TBigInteger::ValueOf(5));
    // SquarePow with a count of zero or a negative count must hand back the element itself without
    // squaring.
    EXPECT_EQ(five->SquarePow(0).get(), static_cast<IECFieldElement*>(five.get()));
    EXPECT_EQ(five->SquarePow(-1).get(), static_cast<IECFieldElement*>(five.get()));
}

TEST(TFpFieldElement, KeepsTheModulusInEveryResult) {
    const TBigInteger q = PrimeValue(test::P256P);
    const auto a = Element(q, TBigInteger::ValueOf(7));
    const auto product = std::dynamic_pointer_cast<IFpFieldElement>(a->Multiply(a));
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(product->GetQ(), q);
    EXPECT_EQ(product->GetFieldName(), "Fp");
    // 256 is the bit length of the P-256 prime, and the product must keep it along with q and the
    // name.
    EXPECT_EQ(product->GetFieldSize(), 256);
}

TEST(TFpFieldElement, EncodesToTheFieldLengthBigEndian) {
    const TBigInteger k1 = PrimeValue(test::Secp256k1P);
    TBytes one(32, 0);
    one[31] = 1;
    // A value of 1 is padded with leading zeros to the field's 32 bytes, not encoded as a single
    // byte.
    EXPECT_EQ(Element(k1, TBigInteger::One())->GetEncoded(), one);
    const TBigInteger top = k1.Subtract(TBigInteger::One());
    // q - 1 has no leading zero byte, so its minimal unsigned bytes are already the full field
    // length.
    EXPECT_EQ(Element(k1, top)->GetEncoded(), top.ToByteArrayUnsigned());
    // A 521-bit modulus encodes to ceil(521 / 8) = 66 bytes, even for zero.
    EXPECT_EQ(Element(PrimeValue(test::Mersenne521), TBigInteger::Zero())->GetEncoded(), TBytes(66, 0));
    // A 224-bit modulus gives 28 bytes even when the value fits in two.
    EXPECT_EQ(Element(PrimeValue(test::P224P), TBigInteger::ValueOf(0x0102))->GetEncoded().size(), 28u);
}

TEST(TFpFieldElement, ComparesByValueAcrossModuliButEqualsWithModulusDoesNot) {
    const auto inK1 = Element(PrimeValue(test::Secp256k1P), TBigInteger::ValueOf(42));
    const auto inP256 = Element(PrimeValue(test::P256P), TBigInteger::ValueOf(42));
    // Equals compares only the values, so 42 in two different fields counts as equal;
    // EqualsWithModulus also compares q.
    EXPECT_TRUE(inK1->Equals(inP256));
    EXPECT_FALSE(inK1->EqualsWithModulus(inP256));
    EXPECT_TRUE(inK1->EqualsWithModulus(Element(PrimeValue(test::Secp256k1P), TBigInteger::ValueOf(42))));
    EXPECT_FALSE(inK1->Equals(Element(PrimeValue(test::Secp256k1P), TBigInteger::ValueOf(43))));
    EXPECT_FALSE(inK1->Equals(nullptr));
    EXPECT_FALSE(inK1->EqualsWithModulus(nullptr));
    EXPECT_TRUE(inK1->Equals(inK1));
}

TEST(TFpFieldElement, HashesModulusAndValueAndPrintsLowerCaseHex) {
    const TBigInteger q = PrimeValue(test::Secp256k1P);
    const TBigInteger x("abcdef0123456789", 16);
    const auto e = Element(q, x);
    // Computed once with python3 from the word rule of the hashes of q and x.
    EXPECT_EQ(e->GetHashCode(), -2004317358);
    EXPECT_EQ(e->ToString(), "abcdef0123456789");
    EXPECT_EQ(Element(q, TBigInteger::Zero())->ToString(), "0");
}

TEST(TFpFieldElement, AnswersBitQueries) {
    const TBigInteger q = PrimeValue(test::Secp256k1P);
    EXPECT_TRUE(Element(q, TBigInteger::One())->GetIsOne());
    EXPECT_FALSE(Element(q, TBigInteger::Two())->GetIsOne());
    EXPECT_TRUE(Element(q, TBigInteger::Zero())->GetIsZero());
    EXPECT_EQ(Element(q, TBigInteger::ValueOf(0x80))->GetBitLength(), 8);
    EXPECT_TRUE(Element(q, TBigInteger::Three())->TestBitZero());
    EXPECT_FALSE(Element(q, TBigInteger::Two())->TestBitZero());
}

TEST(TFpFieldElement, InvertsThroughTheWordArraysAndCountsEachInversion) {
    const TBigInteger q = PrimeValue(test::Secp256k1P);
    const auto three = Element(q, TBigInteger::Three());
    // The counter is global and other tests also invert, so only the difference from before is
    // checked.
    const auto before = TInversionCounter::Count();
    const auto inverse = three->Invert();
    EXPECT_EQ(TInversionCounter::Count() - before, 1u);
    EXPECT_TRUE(inverse->Multiply(three)->GetIsOne());
    // Divide must invert its argument exactly once, adding one more count.
    three->Divide(inverse);
    EXPECT_EQ(TInversionCounter::Count() - before, 2u);
}

TEST(TFpFieldElement, RejectsInvertingZeroAndValuesOutsideTheWordLength) {
    const TBigInteger q = PrimeValue(test::Secp256k1P);
    const auto e = Element(q, TBigInteger::One());
    test::ExpectThrowsWithMessage<EArgumentCryptoException>(
        [&] { Element(q, TBigInteger::Zero())->Invert(); }, "cannot be 0, \"x\"");
    // ModInverse takes raw values and rejects both -1 and 2^256, which needs more than eight
    // 32-bit words; both throw with an empty message.
    test::ExpectThrowsWithMessage<EArgumentCryptoException>(
        [&] { e->ModInverse(TBigInteger::One().Negate()); }, "");
    test::ExpectThrowsWithMessage<EArgumentCryptoException>(
        [&] { e->ModInverse(TBigInteger::One().ShiftLeft(256)); }, "");
}

TEST(TFpFieldElement, SingleReductionProductsAgreeWithTheGenericOnes) {
    // The generic composites multiply, reduce and then add or subtract; the
    // prime-field ones reduce once.
    std::mt19937_64 rng(17);
    for (const auto& prime : test::AllTestPrimes) {
        const TBigInteger q = PrimeValue(prime);
        for (int i = 0; i < 20; ++i) {
            const auto a = Element(q, test::RandomBelow(rng, q));
            const IECFieldElementPtr b = Element(q, test::RandomBelow(rng, q)),
                                     x = Element(q, test::RandomBelow(rng, q)),
                                     y = Element(q, test::RandomBelow(rng, q));
            const std::string where = std::string(prime.name) + ": a = " + a->ToString();
            // The qualified TECFieldElement:: call runs the base composite, which multiplies,
            // reduces and then combines, giving a reference for the prime-field override.
            EXPECT_TRUE(
                a->MultiplyMinusProduct(b, x, y)->Equals(a->TECFieldElement::MultiplyMinusProduct(b, x, y)))
                << where;
            EXPECT_TRUE(
                a->MultiplyPlusProduct(b, x, y)->Equals(a->TECFieldElement::MultiplyPlusProduct(b, x, y)))
                << where;
            EXPECT_TRUE(a->SquareMinusProduct(x, y)->Equals(a->TECFieldElement::SquareMinusProduct(x, y)))
                << where;
            EXPECT_TRUE(a->SquarePlusProduct(x, y)->Equals(a->TECFieldElement::SquarePlusProduct(x, y)))
                << where;
        }
    }
}

TEST(TFpFieldElementSqrt, ReturnsZeroAndOneThemselves) {
    // The three primes are 3 mod 4, 5 mod 8 and 1 mod 8, one for each root branch tested in the
    // square-root file, so 0 and 1 must short-circuit on all of them.
    for (const auto& prime : {test::Secp256k1P, test::Curve25519P, test::P224P}) {
        const TBigInteger q = PrimeValue(prime);
        for (const auto& value : {TBigInteger::Zero(), TBigInteger::One()}) {
            const auto e = Element(q, value);
            EXPECT_EQ(e->Sqrt().get(), static_cast<IECFieldElement*>(e.get())) << prime.name;
        }
    }
}

TEST(TFpFieldElementSqrt, RejectsAnEvenModulus) {
    // Element accepts an even modulus such as 2^100; it is Sqrt that must refuse it, with
    // ENotImplementedCryptoException.
    const auto e = Element(TBigInteger::One().ShiftLeft(100), TBigInteger::ValueOf(9));
    test::ExpectThrowsWithMessage<ENotImplementedCryptoException>([&] { e->Sqrt(); }, "Even Value of Q");
}

} // namespace
} // namespace qn
