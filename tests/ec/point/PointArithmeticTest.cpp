// Point arithmetic in every coordinate system of the prime-field curve,
// against python3's affine arithmetic on the same curve.
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <sstream>

#include "platform/Format.h"

#include "ec/point/ECAlgorithms.h"
#include "tests/ec/TestCurves.h"
#include "tests/support/Python.h"

namespace qn::test {
namespace {

// Two scalars; the test points are P = k1 G and Q = k2 G.
struct TScalarPair {
    TBigInteger k1, k2;
};

// Edge pairs (equal points held as two objects, P + (-P), G and -G) and random
// ones below n from a fixed seed.
std::vector<TScalarPair> ScalarPairs(const TCurveSpec& spec) {
    const TBigInteger n = Hex(spec.n), one = TBigInteger::One(), two = TBigInteger::Two();
    // The edge pairs: (1, 1) gives P and Q as separate equal objects, (2, n-2) gives Q = -P so P +
    // Q is infinity, and (n-1, 1) gives P = -G and Q = G.
    std::vector<TScalarPair> pairs{{one, one},
                                   {two, n.Subtract(two)},
                                   {n.Subtract(one), one},
                                   {TBigInteger::Three(), TBigInteger::ValueOf(7)}};
    // A fixed seed keeps the pairs, and so the python input, the same on every run.
    std::mt19937_64 random(20261214);
    const auto randomBelowN = [&] {
        std::ostringstream hex;
        // Five 64-bit outputs are joined in hexadecimal and reduced mod n, so each scalar lies in
        // [0, n).
        for (int word = 0; word < 5; ++word)
            hex << std::hex << random();
        return Hex(hex.str()).Mod(n);
    };
    // Six random pairs follow the four edge ones, ten in all.
    for (int i = 0; i < 6; ++i) {
        TBigInteger k1 = randomBelowN();
        pairs.push_back({k1, randomBelowN()});
    }
    return pairs;
}

// For each pair (k1, k2) python prints P = k1 G, Q = k2 G, P + Q, 2P, P - Q,
// 3P and k2 P.
std::vector<std::vector<std::string>> PythonResults(const TCurveSpec& spec,
                                                    const std::vector<TScalarPair>& pairs) {
    std::string input;
    // One line per pair, both scalars in hexadecimal, which the script reads back with base 16.
    for (const TScalarPair& pair : pairs)
        input += pair.k1.ToString(16) + " " + pair.k2.ToString(16) + "\n";
    // Each output line lists the seven points in the same order as the got list below, so column j
    // of line i matches got[j] for pair i.
    const std::string script =
        PythonCurvePrelude(spec) + "G = (0x" + spec.gx + ", 0x" + spec.gy + ")\n" + R"PY(
for line in sys.stdin:
    k1, k2 = (int(v, 16) for v in line.split())
    P, Q = mul(k1, G), mul(k2, G)
    print(' '.join(text(R) for R in (P, Q, add(P, Q), add(P, P), add(P, neg(Q)), mul(3, P), mul(k2, P))))
)PY";
    std::vector<std::vector<std::string>> results;
    std::istringstream lines(RunPython(script, input));
    // Each line is split on whitespace into its seven point texts.
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        results.emplace_back(std::istream_iterator<std::string>(words), std::istream_iterator<std::string>());
    }
    return results;
}

// In the Jacobian-modified system every sum and double carries W = a Z^4.
void ExpectModifiedW(const IECCurvePtr& curve, const IECPointPtr& p, const std::string& what) {
    // Only the Jacobian-modified system keeps W, and infinity has no coordinates to check.
    if (curve->GetCoordinateSystem() != IECCurve::COORD_JACOBIAN_MODIFIED || p->GetIsInfinity())
        return;
    // Index 0 of the z-array is Z and index 1 is W.
    const IECFieldElementPtr z = (*p->GetRawZCoords())[0], w = (*p->GetRawZCoords())[1];
    // A null W means the operation left W uncomputed, which this check does not allow.
    ASSERT_TRUE(w) << what;
    EXPECT_TRUE(w->Equals(curve->GetA()->Multiply(z->Square()->Square()))) << what << ": W is not a*Z^4";
}

TEST(PointArithmetic, AgreesWithPythonInEveryCoordinateSystem) {
    for (const TCurveSpec& spec : TestCurves()) {
        const std::vector<TScalarPair> pairs = ScalarPairs(spec);
        const auto expected = PythonResults(spec, pairs);
        // One python line per pair, or the column indexing below would be misaligned.
        ASSERT_EQ(expected.size(), pairs.size());
        for (std::int32_t coord : FpCoordinateSystems()) {
            const IECCurvePtr curve = CurveOf(spec, coord);
            const IECPointPtr g = BasePoint(curve, spec);
            for (std::size_t i = 0; i < pairs.size(); ++i) {
                const std::string where = Format("%s coord %d k1=%s k2=%s", spec.name, coord,
                                                 pairs[i].k1.ToString(16), pairs[i].k2.ToString(16));
                // ReferenceMultiply builds the operands, so Multiply itself is only tested through
                // the k2*P column.
                const IECPointPtr p = TECAlgorithms::ReferenceMultiply(g, pairs[i].k1);
                const IECPointPtr q = TECAlgorithms::ReferenceMultiply(g, pairs[i].k2);
                const std::vector<std::pair<std::string, IECPointPtr>> got{
                    {"P", p},
                    {"Q", q},
                    {"P+Q", p->Add(q)},
                    {"2P", p->Twice()},
                    {"P-Q", p->Subtract(q)},
                    {"3P", p->ThreeTimes()},
                    {"k2*P", p->Multiply(pairs[i].k2)},
                };
                for (std::size_t j = 0; j < got.size(); ++j) {
                    EXPECT_EQ(AffineText(got[j].second), expected[i][j]) << where << " " << got[j].first;
                    // Besides the affine match, each result must pass the point's own validity
                    // check and, where relevant, carry a correct W.
                    EXPECT_TRUE(got[j].second->IsValid()) << where << " " << got[j].first;
                    ExpectModifiedW(curve, got[j].second, where + " " + got[j].first);
                }
                // A normalized operand (Z = 1) against a projective one.
                EXPECT_EQ(AffineText(p->Normalize()->Add(q)), expected[i][2]) << where << " mixed P+Q";
                // The mixed sum is checked in both orders, since the normalized operand may be
                // taken on either side.
                EXPECT_EQ(AffineText(q->Add(p->Normalize())), expected[i][2]) << where << " mixed Q+P";
            }
        }
    }
}

// The same affine point rescaled to a chosen Z: (xZ, yZ) homogeneous,
// (xZ^2, yZ^3) Jacobian; W is left for the point to compute.
IECPointPtr WithZ(const IECCurvePtr& curve, const IECPointPtr& affine, const IECFieldElementPtr& z) {
    // The affine accessors need a normalized point, so callers pass points already normalized.
    const IECFieldElementPtr x = affine->GetAffineXCoord(), y = affine->GetAffineYCoord();
    switch (curve->GetCoordinateSystem()) {
    case IECCurve::COORD_HOMOGENEOUS:
        return curve->CreateRawPoint(x->Multiply(z), y->Multiply(z), std::make_shared<TZCoords>(TZCoords{z}),
                                     false);
    case IECCurve::COORD_JACOBIAN:
        return curve->CreateRawPoint(x->Multiply(z->Square()), y->Multiply(z->Square()->Multiply(z)),
                                     std::make_shared<TZCoords>(TZCoords{z}), false);
    // The only other system the tests pass here is Jacobian-modified, whose second z-slot is W and
    // starts null.
    default:
        return curve->CreateRawPoint(x->Multiply(z->Square()), y->Multiply(z->Square()->Multiply(z)),
                                     std::make_shared<TZCoords>(TZCoords{z, nullptr}), false);
    }
}

TEST(PointArithmetic, AddsOperandsWithEqualAndDifferentZ) {
    for (const TCurveSpec& spec : TestCurves()) {
        const std::vector<TScalarPair> pairs = ScalarPairs(spec);
        const auto expected = PythonResults(spec, pairs);
        for (std::int32_t coord :
             {IECCurve::COORD_HOMOGENEOUS, IECCurve::COORD_JACOBIAN, IECCurve::COORD_JACOBIAN_MODIFIED}) {
            const IECCurvePtr curve = CurveOf(spec, coord);
            const IECPointPtr g = BasePoint(curve, spec);
            // Z values 5 and 9 are arbitrary nonzero rescalings that keep the same affine point.
            const IECFieldElementPtr z1 = curve->FromBigInteger(TBigInteger::ValueOf(5));
            const IECFieldElementPtr z2 = curve->FromBigInteger(TBigInteger::ValueOf(9));
            for (std::size_t i = 0; i < pairs.size(); ++i) {
                const std::string where = Format("%s coord %d pair %u", spec.name, coord, i);
                // Normalize first, since WithZ reads the affine coordinates.
                const IECPointPtr p = TECAlgorithms::ReferenceMultiply(g, pairs[i].k1)->Normalize();
                const IECPointPtr q = TECAlgorithms::ReferenceMultiply(g, pairs[i].k2)->Normalize();
                // Equal Z on both operands and, below, different Z must give the same sum as
                // column 2 (P + Q).
                EXPECT_EQ(AffineText(WithZ(curve, p, z1)->Add(WithZ(curve, q, z1))), expected[i][2])
                    << where << " equal Z";
                EXPECT_EQ(AffineText(WithZ(curve, p, z1)->Add(WithZ(curve, q, z2))), expected[i][2])
                    << where << " different Z";
                // Doubling a point held with Z = 9 must match column 3 (2P).
                EXPECT_EQ(AffineText(WithZ(curve, p, z2)->Twice()), expected[i][3]) << where << " 2P";
                EXPECT_TRUE(WithZ(curve, p, z2)->SatisfiesCurveEquation()) << where;
            }
        }
    }
}

// 2ab from a, b and their squares, on secp256k1's field; the products were
// computed once with python3, including sums a + b that pass p.
TEST(PointArithmetic, TwoProductFromSquaresIsTwiceTheProduct) {
    const TCurveSpec& spec = TestCurve("secp256k1");
    const IECCurvePtr curve = CurveOf(spec);
    // TwoProductFromSquares belongs to the prime-field point interface, so the base point is cast
    // to it.
    const auto point = std::dynamic_pointer_cast<IFpPoint>(BasePoint(curve, spec));
    ASSERT_TRUE(point);
    // The name gives this as p - 1, that is -1 in the field.
    const std::string pMinus1 = "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEFFFFFC2E";
    const struct {
        std::string a, b, twoAb;
    } cases[] = {
        {"3", "5", "1e"},
        {"0", spec.gx, "0"},
        {pMinus1, pMinus1, "2"},
        {pMinus1, "2", "fffffffffffffffffffffffffffffffffffffffffffffffffffffffefffffc2b"},
        {spec.gx, spec.gy, "fa7b8a538dd6c1f73a2cc0699e7834b4e4649553bfa68514adafc39d02f3ff07"},
    };
    // Expected values: 2*3*5 = 30 = 0x1e; 0 times anything is 0; 2*(-1)*(-1) = 2; 2*(-1)*2 = -4,
    // that is p - 4.
    for (const auto& c : cases) {
        const IECFieldElementPtr a = curve->FromBigInteger(Hex(c.a)), b = curve->FromBigInteger(Hex(c.b));
        EXPECT_EQ(point->TwoProductFromSquares(a, b, a->Square(), b->Square())->ToString(), c.twoAb)
            << c.a << " * " << c.b;
    }
}

} // namespace
} // namespace qn::test
