// Batch inversion and the reference multiplication.
#include <gtest/gtest.h>

#include "ec/field/InversionCounter.h"
#include "ec/point/ECAlgorithms.h"
#include "platform/Exceptions.h"
#include "tests/ec/TestCurves.h"
#include "tests/ec/field/FieldsOfKind.h"

namespace qn::test {
namespace {

// Builds count field elements on the curve's field by starting at 3 and taking z*z + 1 for each
// next one, so count 3 gives 3, 10, 101; the tests below expect each to have an inverse.
std::vector<IECFieldElementPtr> Elements(const IECCurvePtr& curve, std::int32_t count) {
    std::vector<IECFieldElementPtr> zs;
    IECFieldElementPtr z = curve->FromBigInteger(TBigInteger::ValueOf(3));
    for (std::int32_t i = 0; i < count; ++i) {
        zs.push_back(z);
        z = z->Square()->AddOne();
    }
    return zs;
}

// TInversionCounter::Count is read before and after the call, so the difference is the number of
// field inversions the call made, whatever the batch size.
TEST(MontgomeryTrick, InvertsManyElementsWithOneInversion) {
    const IECCurvePtr curve = CreateCurve(TestCurve("secp256k1"));
    const IECFieldElementPtr one = curve->FromBigInteger(TBigInteger::One());
    for (std::int32_t count : {1, 2, 100}) {
        const std::vector<IECFieldElementPtr> original = Elements(curve, count);
        // MontgomeryTrick overwrites the entries in place, so the inversions go into a copy and
        // the untouched original is kept to check each product against one.
        std::vector<IECFieldElementPtr> zs = original;
        const std::uint64_t before = TInversionCounter::Count();
        // The arguments are the array, the first index, the number of entries and the scale; a
        // null scale asks for plain inverses.
        TECAlgorithms::MontgomeryTrick(zs, 0, count, nullptr);
        // One inversion for 1, 2 or 100 elements is the point of the trick: the rest is done by
        // multiplications.
        EXPECT_EQ(TInversionCounter::Count() - before, 1u) << count << " elements";
        for (std::int32_t i = 0; i < count; ++i)
            EXPECT_TRUE(zs[i]->Multiply(original[i])->Equals(one)) << "element " << i << " of " << count;
    }
}

// With a scale s every element becomes 1/(z*s); entries outside the range stay.
TEST(MontgomeryTrick, ScaledInverseOfARange) {
    const IECCurvePtr curve = CreateCurve(TestCurve("brainpoolP256r1"));
    const IECFieldElementPtr one = curve->FromBigInteger(TBigInteger::One());
    // 12345 is just a nonzero scale; each inverse in the range must satisfy zs[i] * z * 12345 = 1.
    const IECFieldElementPtr scale = curve->FromBigInteger(TBigInteger::ValueOf(12345));
    const std::vector<IECFieldElementPtr> original = Elements(curve, 10);
    std::vector<IECFieldElementPtr> zs = original;
    const std::uint64_t before = TInversionCounter::Count();
    // Start 2 and length 6 cover indices 2 to 7, so indices 0, 1, 8 and 9 must be left alone.
    TECAlgorithms::MontgomeryTrick(zs, 2, 6, scale);
    EXPECT_EQ(TInversionCounter::Count() - before, 1u);
    for (std::size_t i = 0; i < zs.size(); ++i) {
        // Outside the range the pointer itself must be unchanged, not merely an equal value.
        if (i < 2 || i >= 8)
            EXPECT_EQ(zs[i], original[i]) << i;
        else
            EXPECT_TRUE(zs[i]->Multiply(original[i])->Multiply(scale)->Equals(one)) << i;
    }
}

// On the small curve, 0 must give the curve's own infinity object and 1 the very same g object,
// both checked by pointer.
TEST(ReferenceMultiply, HandlesZeroAndNegativeScalars) {
    const TCurveSpec& spec = TestCurve("small");
    const IECCurvePtr curve = CreateCurve(spec);
    const IECPointPtr g = BasePoint(curve, spec);
    EXPECT_EQ(TECAlgorithms::ReferenceMultiply(g, TBigInteger::Zero()), curve->GetInfinity());
    EXPECT_EQ(TECAlgorithms::ReferenceMultiply(g, TBigInteger::One()), g);
    // A negative scalar is taken as the negation of the positive multiple: -5G equals -(5G).
    EXPECT_TRUE(TECAlgorithms::ReferenceMultiply(g, TBigInteger::ValueOf(-5))
                    ->Equals(TECAlgorithms::ReferenceMultiply(g, TBigInteger::ValueOf(5))->Negate()));
    // The group order n times G wraps round to infinity.
    EXPECT_TRUE(TECAlgorithms::ReferenceMultiply(g, Hex(spec.n))->GetIsInfinity());
}

TEST(NormalizeAll, NormalizesInPlaceWithOneInversion) {
    const TCurveSpec& spec = TestCurve("P-256");
    const IECCurvePtr curve = CreateCurve(spec);
    const IECPointPtr g = BasePoint(curve, spec);
    // The list starts with a null entry, infinity and the already normalized g, which NormalizeAll
    // must pass over, then 100 sums give 2G to 101G, 103 entries in all.
    std::vector<IECPointPtr> points{nullptr, curve->GetInfinity(), g};
    for (int i = 0; i < 100; ++i)
        points.push_back(points.back()->Add(g));
    const std::vector<IECPointPtr> original = points;

    const std::uint64_t before = TInversionCounter::Count();
    // The overload without range or iso covers the whole vector.
    curve->NormalizeAll(points);
    // The 100 non-normalized sums share a single inversion.
    EXPECT_EQ(TInversionCounter::Count() - before, 1u);
    EXPECT_EQ(points[0], nullptr);
    EXPECT_EQ(points[1], curve->GetInfinity());
    // g is already normalized, so its slot keeps the same pointer.
    EXPECT_EQ(points[2], g) << "a normalized point is kept as it is";
    for (std::size_t i = 3; i < points.size(); ++i) {
        EXPECT_TRUE(points[i]->IsNormalized()) << i;
        // Normalizing changes the representation only: the affine coordinates match the originals.
        EXPECT_EQ(AffineText(points[i]), AffineText(original[i])) << i;
    }

    const std::uint64_t again = TInversionCounter::Count();
    // A second pass finds every entry normalized or skipped and makes no inversion at all.
    curve->NormalizeAll(points);
    EXPECT_EQ(TInversionCounter::Count(), again) << "nothing left to invert";
}

// With iso every listed point is scaled by 1/(z*iso) (so a Jacobian x comes out
// as x/iso^2), normalized or not; the point at infinity has no z and is skipped.
TEST(NormalizeAll, ScalesByIsoAndSkipsInfinity) {
    const TCurveSpec& spec = TestCurve("brainpoolP256r1");
    // The Jacobian system is chosen so that x and y scale by iso squared and iso cubed.
    const IECCurvePtr curve = CreateCurve(spec, IECCurve::COORD_JACOBIAN);
    const IECPointPtr g = BasePoint(curve, spec);
    const IECFieldElementPtr iso = curve->FromBigInteger(TBigInteger::ValueOf(7));
    // g is normalized and 2G is not; both are scaled, while infinity in the middle is left out of
    // the single inversion.
    std::vector<IECPointPtr> points{g, curve->GetInfinity(), g->Twice()};
    const std::vector<IECPointPtr> original = points;
    const std::uint64_t before = TInversionCounter::Count();
    curve->NormalizeAll(points, 0, 3, iso);
    EXPECT_EQ(TInversionCounter::Count() - before, 1u);
    EXPECT_EQ(points[1], curve->GetInfinity());
    // With iso = 7, iso2 = 49 and iso3 = 343; multiplying the scaled coordinates back by these
    // must give the plain normal form.
    const IECFieldElementPtr iso2 = iso->Square(), iso3 = iso2->Multiply(iso);
    for (std::size_t i : {0u, 2u}) {
        const IECPointPtr expected = original[i]->Normalize();
        EXPECT_TRUE(points[i]->GetXCoord()->Multiply(iso2)->Equals(expected->GetXCoord())) << i;
        EXPECT_TRUE(points[i]->GetYCoord()->Multiply(iso3)->Equals(expected->GetYCoord())) << i;
    }
}

TEST(NormalizeAll, RefusesBadArrays) {
    const TCurveSpec& spec = TestCurve("secp256k1");
    const IECCurvePtr curve = CreateCurve(spec);
    std::vector<IECPointPtr> empty;
    // An empty vector counts as a nil array and is refused by its parameter name.
    ExpectMessage<EArgumentNilCryptoException>([&] { curve->NormalizeAll(empty); }, "points");
    std::vector<IECPointPtr> points{BasePoint(curve, spec)};
    // Start 1 with length 1 runs past the one-element vector.
    ExpectMessage<EArgumentCryptoException>([&] { curve->NormalizeAll(points, 1, 1, nullptr); },
                                            "Invalid Range Specified\", \"points");
    // A second curve built from the same spec is still another curve here, so its point is
    // refused.
    const IECCurvePtr other = CreateCurve(spec);
    std::vector<IECPointPtr> foreign{BasePoint(other, spec)};
    ExpectMessage<EArgumentCryptoException>([&] { curve->NormalizeAll(foreign); },
                                            "Entries must be null or on this curve, \"points\"");

    const IECCurvePtr affine = CreateCurve(spec, IECCurve::COORD_AFFINE);
    std::vector<IECPointPtr> affinePoints{BasePoint(affine, spec)};
    // Affine points need no inversion, so the plain call succeeds, but an iso has nothing to scale
    // in affine coordinates and is refused.
    EXPECT_NO_THROW(affine->NormalizeAll(affinePoints));
    ExpectMessage<EArgumentCryptoException>(
        [&] { affine->NormalizeAll(affinePoints, 0, 1, affine->FromBigInteger(TBigInteger::Two())); },
        "not valid for affine coordinates, \"iso\"");
}

// IsF2mField needs the first number to be 2, the second to exceed 1 and the field to be
// polynomial; the last three checks drop one condition each.
TEST(FieldKind, TellsPrimeFieldsFromBinaryPolynomialFields) {
    const IECCurvePtr secp256k1 = CreateCurve(TestCurve("secp256k1"));
    EXPECT_TRUE(TECAlgorithms::IsFpCurve(secp256k1));
    EXPECT_FALSE(TECAlgorithms::IsF2mCurve(secp256k1));

    EXPECT_TRUE(TECAlgorithms::IsF2mField(std::make_shared<TPolynomialFieldOfKind>(2, 283)));
    EXPECT_FALSE(TECAlgorithms::IsFpField(std::make_shared<TPolynomialFieldOfKind>(2, 283)));
    // Each of the three conditions on its own is not enough.
    EXPECT_FALSE(TECAlgorithms::IsF2mField(std::make_shared<TPolynomialFieldOfKind>(3, 283)));
    EXPECT_FALSE(TECAlgorithms::IsF2mField(std::make_shared<TPolynomialFieldOfKind>(2, 1)));
    EXPECT_FALSE(TECAlgorithms::IsF2mField(std::make_shared<TFieldOfKind>(2, 283)));
}

} // namespace
} // namespace qn::test
