// The GLV endomorphism of secp256k1 and the two default multipliers.
#include <gtest/gtest.h>

#include <random>

#include "ec/multiplier/GlvMultiplier.h"
#include "ec/multiplier/GlvTypeBEndomorphism.h"
#include "ec/multiplier/WNafL2RMultiplier.h"
#include "ec/point/ECAlgorithms.h"
#include "platform/Exceptions.h"
#include "tests/ec/Secp256k1Reference.h"
#include "tests/ec/TestCurves.h"

namespace qn::test {
namespace {

// Sign 1 over 32 random bytes gives a non-negative value below 2^256, and reducing it mod n leaves
// it in [0, n-1].
TBigInteger RandomScalar(std::mt19937_64& random, const TBigInteger& n) {
    TBytes bytes(32);
    for (std::uint8_t& byte : bytes)
        byte = static_cast<std::uint8_t>(random());
    return TBigInteger(1, bytes).Mod(n);
}

IGlvTypeBEndomorphismPtr Endomorphism(const IECCurvePtr& curve) {
    // Null when the curve has no endomorphism or one of another type; the tests assert on it
    // before using it.
    return std::dynamic_pointer_cast<IGlvTypeBEndomorphism>(curve->GetEndomorphism());
}

TEST(GlvEndomorphism, MapOfGIsLambdaTimesG) {
    const IECCurvePtr curve = CreateGlvCurve();
    const TCurveSpec& spec = TestCurve("secp256k1");
    const IECPointPtr g = BasePoint(curve, spec);
    const IGlvTypeBEndomorphismPtr glv = Endomorphism(curve);
    ASSERT_TRUE(glv);
    EXPECT_TRUE(glv->GetHasEfficientPointMap());
    // λG is computed independently by double-and-add, so the map is checked against the scalar it
    // stands for.
    const IECPointPtr lambdaG = TECAlgorithms::ReferenceMultiply(g, Secp256k1GlvParameters()->GetLambda());
    EXPECT_TRUE(glv->GetPointMap()->Map(g)->Equals(lambdaG));
    // Twice's result is passed in without normalising, so the map is checked on a point whose
    // coordinates may carry a Z other than one.
    EXPECT_TRUE(glv->GetPointMap()->Map(g->Twice())->Equals(lambdaG->Twice()))
        << "projective x is scaled too";
}

TEST(GlvEndomorphism, DecomposesIntoShortHalves) {
    const IECCurvePtr curve = CreateGlvCurve();
    const IGlvTypeBEndomorphismPtr glv = Endomorphism(curve);
    const TBigInteger n = curve->GetOrder(), lambda = Secp256k1GlvParameters()->GetLambda();
    // Zero decomposes into the pair (0, 0).
    const auto zero = glv->DecomposeScalar(TBigInteger::Zero());
    EXPECT_EQ(zero[0].GetSignValue(), 0);
    EXPECT_EQ(zero[1].GetSignValue(), 0);

    std::mt19937_64 random(107);
    // Edge scalars: 1, n - 1, and λ itself, which should decompose into a short pair like any
    // other scalar.
    std::vector<TBigInteger> scalars{TBigInteger::One(), n.Subtract(TBigInteger::One()), lambda};
    for (int i = 0; i < 200; ++i)
        scalars.push_back(RandomScalar(random, n));
    for (const TBigInteger& k : scalars) {
        const auto ab = glv->DecomposeScalar(k);
        // The halves must satisfy a + bλ ≡ k (mod n).
        EXPECT_EQ(ab[0].Add(ab[1].Multiply(lambda)).Subtract(k).Mod(n).GetSignValue(), 0) << k.ToString(16);
        // Each half stays within 129 bits, about half of the 256-bit order, which is what makes
        // the split worth doing.
        EXPECT_LE(ab[0].Abs().GetBitLength(), 129) << k.ToString(16) << " a=" << ab[0].ToString(16);
        EXPECT_LE(ab[1].Abs().GetBitLength(), 129) << k.ToString(16) << " b=" << ab[1].ToString(16);
    }
}

TEST(GlvEndomorphism, MultiplyShiftRoundRoundsHalvesUpAndKeepsTheSign) {
    const IECCurvePtr curve = CreateGlvCurve();
    const IGlvTypeBEndomorphismPtr glv = Endomorphism(curve);
    struct TCase {
        // The factors k and g and the shift t, with expected holding the signed rounded result.
        std::int64_t k, g;
        std::int32_t t;
        std::int64_t expected;
    };
    // k * |g| / 2^t rounded to nearest, a half up, then g's sign.
    for (const TCase& c : {TCase{1, 1, 1, 1}, TCase{1, 1, 2, 0}, TCase{3, 1, 2, 1}, TCase{5, 3, 2, 4},
                           TCase{6, 1, 2, 2}, TCase{1, -1, 1, -1}, TCase{5, -3, 2, -4}, TCase{0, 7, 3, 0}}) {
        // Worked: 5 × 3 = 15, and 15 / 4 = 3.75 rounds to 4. 6 / 4 = 1.5 rounds up to 2. 1 / 4 =
        // 0.25 rounds to 0. With g = -3 the result is -4.
        EXPECT_EQ(
            glv->MultiplyShiftRound(TBigInteger::ValueOf(c.k), TBigInteger::ValueOf(c.g), c.t).ToString(),
            std::to_string(c.expected))
            << c.k << " * " << c.g << " / 2^" << c.t;
    }
}

// 100 random scalars through the GLV multiplier of the configured curve and the
// wNAF multiplier of the plain one, against libsecp256k1.
TEST(DefaultMultipliers, MatchLibsecp256k1) {
    const TCurveSpec& spec = TestCurve("secp256k1");
    const IECCurvePtr glvCurve = CreateGlvCurve();
    const IECCurvePtr wnafCurve = CreateCurve(spec);
    // The configured curve must pick the GLV multiplier by default and the plain curve the wNAF
    // one, or the comparison below would test the wrong code.
    ASSERT_TRUE(std::dynamic_pointer_cast<TGlvMultiplier>(glvCurve->GetMultiplier()));
    ASSERT_TRUE(std::dynamic_pointer_cast<TWNafL2RMultiplier>(wnafCurve->GetMultiplier()));
    const IECPointPtr glvG = BasePoint(glvCurve, spec), wnafG = BasePoint(wnafCurve, spec);
    const TSecp256k1Reference reference;
    std::mt19937_64 random(100);
    const TBigInteger n = Hex(spec.n);
    for (int i = 0; i < 100; ++i) {
        // Reducing mod n - 1 and then adding one puts k in [1, n-1], the range of valid keys.
        const TBigInteger k = RandomScalar(random, n.Subtract(TBigInteger::One())).Add(TBigInteger::One());
        const std::string expected = reference.Compressed(reference.PublicKey(k));
        EXPECT_EQ(HexText(glvG->Multiply(k)->GetEncoded(true)), expected) << "GLV k=" << k.ToString(16);
        EXPECT_EQ(HexText(wnafG->Multiply(k)->GetEncoded(true)), expected) << "wNAF k=" << k.ToString(16);
    }
}

TEST(DefaultMultipliers, MatchReferenceMultiplyOnEveryCurve) {
    std::mt19937_64 random(5);
    for (const TCurveSpec& spec : TestCurves()) {
        for (std::int32_t coord : FpCoordinateSystems()) {
            const IECCurvePtr curve = CreateCurve(spec, coord);
            const IECPointPtr g = BasePoint(curve, spec);
            const TBigInteger n = Hex(spec.n);
            // Covers a negated scalar, n, which must give infinity, and zero, on every curve and
            // coordinate system.
            for (const TBigInteger& k : {RandomScalar(random, n), RandomScalar(random, n).Negate(), n,
                                         n.Subtract(TBigInteger::One()), TBigInteger::Zero()}) {
                EXPECT_TRUE(g->Multiply(k)->Equals(TECAlgorithms::ReferenceMultiply(g, k)))
                    << spec.name << " coord " << coord << " k=" << k.ToString(16);
            }
        }
    }
    const IECCurvePtr glvCurve = CreateGlvCurve();
    const IECPointPtr g = BasePoint(glvCurve, TestCurve("secp256k1"));
    const TBigInteger k = RandomScalar(random, glvCurve->GetOrder());
    // Negation on the GLV path must match the negated reference result.
    EXPECT_TRUE(g->Multiply(k.Negate())->Equals(TECAlgorithms::ReferenceMultiply(g, k)->Negate()));
    // Adding n to k must give the same point.
    EXPECT_TRUE(g->Multiply(glvCurve->GetOrder().Add(k))->Equals(g->Multiply(k))) << "scalars above n wrap";
}

TEST(DefaultMultipliers, MadeOnceAndGlvOnlyWithKnownOrder) {
    const IECCurvePtr curve = CreateGlvCurve();
    // Two calls return the same multiplier object, so it is made once and kept.
    EXPECT_EQ(curve->GetMultiplier(), curve->GetMultiplier());

    const TCurveSpec& spec = TestCurve("secp256k1");
    // A curve built without an order is the case the GLV multiplier constructor refuses.
    const TFpCurvePtr noOrder = TFpCurve::Create(Hex(spec.p), Hex(spec.a), Hex(spec.b));
    const auto glv = std::make_shared<TGlvTypeBEndomorphism>(noOrder, Secp256k1GlvParameters());
    ExpectMessage<EArgumentCryptoException>([&] { (void)TGlvMultiplier(noOrder, glv); },
                                            "Need Curve With Known Group Order, \"curve\"");
}

} // namespace
} // namespace qn::test
