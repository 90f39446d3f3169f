// TwicePlus, ThreeTimes and TimesPow2 of the prime-field point: the same
// results as the plain compositions, with one inversion in affine coordinates
// and none in the projective systems.
#include <gtest/gtest.h>

#include "ec/curve/FpCurve.h"
#include "ec/field/InversionCounter.h"
#include "ec/point/ECAlgorithms.h"
#include "ec/point/FpPoint.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "tests/ec/TestCurves.h"

namespace qn::test {
namespace {

// Runs action and returns the number of field inversions it made.
template <typename TAction> std::uint64_t Inversions(TAction action) {
    // Reads a global counter before and after the action, so only inversions made during the call
    // are counted.
    const std::uint64_t before = TInversionCounter::Count();
    action();
    return TInversionCounter::Count() - before;
}

std::uint64_t ExpectedInversions(std::int32_t coord) {
    // Affine arithmetic must invert exactly once per composite operation; the projective systems
    // must never invert.
    return coord == IECCurve::COORD_AFFINE ? 1u : 0u;
}

TEST(CompositePoint, EqualsPlainCompositionsWithOneAffineInversion) {
    // Each of the three curves is tried in every prime-field coordinate system.
    for (const char* name : {"secp256k1", "brainpoolP256r1", "small-negative-a"}) {
        const TCurveSpec& spec = TestCurve(name);
        for (std::int32_t coord : FpCoordinateSystems()) {
            const IECCurvePtr curve = CurveOf(spec, coord);
            const IECPointPtr g = BasePoint(curve, spec);
            // Operands with Z = 1 and with Z != 1.
            for (const IECPointPtr& p : {g, g->Twice()->Add(g)}) {
                // q = 11G comes from the reference multiplier, independent of the methods under
                // test.
                const IECPointPtr q = TECAlgorithms::ReferenceMultiply(g, TBigInteger::ValueOf(11));
                const std::string where =
                    Format("%s coord %d Z=1 %s", name, coord, p->IsNormalized() ? "yes" : "no");
                IECPointPtr twicePlus, threeTimes, timesPow2;
                EXPECT_EQ(Inversions([&] { twicePlus = p->TwicePlus(q); }), ExpectedInversions(coord))
                    << where;
                EXPECT_EQ(Inversions([&] { threeTimes = p->ThreeTimes(); }), ExpectedInversions(coord))
                    << where;
                EXPECT_EQ(Inversions([&] { timesPow2 = p->TimesPow2(7); }), ExpectedInversions(coord))
                    << where;
                EXPECT_TRUE(twicePlus->Equals(p->Twice()->Add(q))) << where;
                EXPECT_TRUE(threeTimes->Equals(p->Twice()->Add(p))) << where;
                EXPECT_TRUE(p->TwicePlus(p)->Equals(threeTimes)) << where;
                // TimesPow2(e) must equal e plain doublings. For e = 7, the result measured above
                // is reused.
                for (std::int32_t e : {2, 3, 7, 52, 256}) {
                    IECPointPtr doubled = p;
                    for (std::int32_t i = 0; i < e; ++i)
                        doubled = doubled->Twice();
                    const IECPointPtr result = e == 7 ? timesPow2 : p->TimesPow2(e);
                    EXPECT_TRUE(result->Equals(doubled)) << where << " e=" << e;
                    EXPECT_TRUE(result->SatisfiesCurveEquation()) << where << " e=" << e;
                    if (coord == IECCurve::COORD_JACOBIAN_MODIFIED) {
                        // In modified Jacobian coordinates, the second raw Z coordinate W must
                        // still equal a*Z^4 after repeated doubling, recomputed here from Z.
                        const IECFieldElementPtr z = result->GetZCoord(0);
                        EXPECT_TRUE((*result->GetRawZCoords())[1]->Equals(
                            curve->GetA()->Multiply(z->Square()->Square())))
                            << where << " e=" << e << ": W is not a*Z^4";
                    }
                }
            }
        }
    }
}

// secp256k1's field doubles and adds on limbs; its a = 0 leaves W zero. With
// a = 3 W takes part in every doubling (LimbFieldCurves). TwicePlus takes the
// limb path for a normalized operand, and leaves the sums 2P + 2P and 2P - 2P
// to the general one.
TEST(CompositePoint, LimbArithmeticOnBothKindsOfA) {
    // LimbFieldCurves supplies each curve together with its base point.
    for (const auto& [curve, g] : LimbFieldCurves()) {
        const std::int32_t coord = curve->GetCoordinateSystem();
        const std::string where = Format("a=%s coord %d", curve->GetA()->ToString().c_str(), coord);
        // b is normalised so that TwicePlus takes the limb path with it.
        const IECPointPtr b = TECAlgorithms::ReferenceMultiply(g, TBigInteger::ValueOf(11))->Normalize();
        for (const IECPointPtr& start : {g, g->Twice()->Add(g)}) {
            IECPointPtr doubled = start;
            for (std::int32_t i = 0; i < 52; ++i)
                doubled = doubled->Twice();
            const IECPointPtr result = start->TimesPow2(52);
            EXPECT_TRUE(result->Equals(doubled)) << where;
            EXPECT_TRUE(start->TwicePlus(b)->Equals(start->Twice()->Add(b))) << where;
            const IECPointPtr twice = start->Twice()->Normalize();
            // 2P + 2P must equal 4P, and 2P + (-2P) must be infinity; these are the two sums left
            // to the general code.
            EXPECT_TRUE(start->TwicePlus(twice)->Equals(twice->Twice())) << where;
            EXPECT_TRUE(start->TwicePlus(twice->Negate())->GetIsInfinity()) << where;
            if (coord == IECCurve::COORD_JACOBIAN_MODIFIED) {
                for (const IECPointPtr& point : {result, start->TwicePlus(b)}) {
                    const IECFieldElementPtr z = point->GetZCoord(0);
                    EXPECT_TRUE(
                        (*point->GetRawZCoords())[1]->Equals(curve->GetA()->Multiply(z->Square()->Square())))
                        << where << ": W is not a*Z^4";
                }
            }
        }
    }
}

TEST(CompositePoint, SpecialOperands) {
    const TCurveSpec& spec = TestCurve("brainpoolP256r1");
    for (std::int32_t coord : FpCoordinateSystems()) {
        const IECCurvePtr curve = CurveOf(spec, coord);
        const IECPointPtr p = BasePoint(curve, spec), infinity = curve->GetInfinity();
        // 2P + (-P) = P, and 2P + (-2P) is infinity.
        EXPECT_TRUE(p->TwicePlus(p->Negate())->Equals(p)) << coord;
        EXPECT_TRUE(p->TwicePlus(p->Twice()->Negate())->GetIsInfinity()) << coord;
        // An infinite receiver returns the operand object itself; an infinite operand gives 2P.
        EXPECT_EQ(infinity->TwicePlus(p), p) << coord;
        EXPECT_TRUE(p->TwicePlus(infinity)->Equals(p->Twice())) << coord;
        // TimesPow2(0) returns p itself, and TimesPow2(1) equals one doubling.
        EXPECT_EQ(p->TimesPow2(0), p) << coord;
        EXPECT_TRUE(p->TimesPow2(1)->Equals(p->Twice())) << coord;
        EXPECT_EQ(infinity->TimesPow2(5), infinity) << coord;
        EXPECT_EQ(infinity->ThreeTimes(), infinity) << coord;
        // A negative exponent raises.
        ExpectMessage<EArgumentCryptoException>([&] { p->TimesPow2(-1); }, "Cannot be Negative, \"e\"");
    }
    const IECCurvePtr affine = CurveOf(spec, IECCurve::COORD_AFFINE);
    const IECPointPtr p = BasePoint(affine, spec);
    // In affine coordinates, 2P - P returns the very object p, not just an equal point.
    EXPECT_EQ(p->TwicePlus(p->Negate()), p) << "affine 2P - P is P itself";
}

// (2796, 0) on the small curve has order two: nothing reaches an inversion.
TEST(CompositePoint, PointOfOrderTwo) {
    const TCurveSpec& spec = TestCurve("small");
    for (std::int32_t coord : FpCoordinateSystems()) {
        const IECCurvePtr curve = CurveOf(spec, coord);
        // With y = 0, 2T is infinity. So T.TwicePlus(G) = G, 3T = T and 16T is infinity. Every
        // doubling of T meets y = 0 before any inversion is needed.
        const IECPointPtr t = curve->CreatePoint(TBigInteger::ValueOf(2796), TBigInteger::Zero());
        const IECPointPtr g = BasePoint(curve, spec);
        EXPECT_EQ(Inversions([&] {
                      EXPECT_EQ(t->TwicePlus(g), g) << coord;
                      EXPECT_EQ(t->ThreeTimes(), t) << coord;
                      EXPECT_TRUE(t->TimesPow2(4)->GetIsInfinity()) << coord;
                  }),
                  0u)
            << coord;
    }
}

// y^2 = x^3 + 5x + 16 over GF(10007) has 10167 = 3 * 3389 points (counted with
// python3); (9487, 6355) has order three.
TEST(CompositePoint, AffineThreeTimesOfPointOfOrderThreeIsInfinity) {
    // The curve is y^2 = x^3 + 5x + 16 over GF(10007).
    const TFpCurvePtr base =
        TFpCurve::Create(TBigInteger::ValueOf(10007), TBigInteger::ValueOf(5), TBigInteger::ValueOf(16));
    for (std::int32_t coord : FpCoordinateSystems()) {
        const IECCurvePtr curve = base->Configure()->SetCoordinateSystem(coord)->CreateCurve();
        // ValidatePoint checks that the point lies on the curve before it is used.
        const IECPointPtr t = curve->ValidatePoint(TBigInteger::ValueOf(9487), TBigInteger::ValueOf(6355));
        // 3T must be infinity both through ThreeTimes and through TwicePlus(T), in every
        // coordinate system.
        EXPECT_TRUE(t->ThreeTimes()->GetIsInfinity()) << coord;
        EXPECT_TRUE(t->TwicePlus(t)->GetIsInfinity()) << coord;
    }
}

} // namespace
} // namespace qn::test
