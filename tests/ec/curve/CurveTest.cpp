// Prime fields and the prime-field curve: field sharing, construction, clones
// and configuration, point creation, equality and the precomputation store.
#include <gtest/gtest.h>

#include "ec/field/FiniteFields.h"
#include "ec/point/ECAlgorithms.h"
#include "ec/point/FpPoint.h"
#include "platform/Exceptions.h"
#include "tests/ec/TestCurves.h"

namespace qn::test {
namespace {

TEST(FiniteFields, SharesTheFieldsOfTwoAndThreeOnly) {
    // Pointer comparison: characteristics 2 and 3 come back as the shared GF_2 and GF_3 objects,
    // and a second call for 3 gives that same object again.
    EXPECT_EQ(TFiniteFields::GetPrimeField(TBigInteger::Two()), TFiniteFields::GF_2());
    EXPECT_EQ(TFiniteFields::GetPrimeField(TBigInteger::Three()), TFiniteFields::GF_3());
    EXPECT_EQ(TFiniteFields::GetPrimeField(TBigInteger::Three()),
              TFiniteFields::GetPrimeField(TBigInteger::Three()));
    const IFiniteFieldPtr five = TFiniteFields::GetPrimeField(TBigInteger::ValueOf(5));
    // For 5 each call builds a new field object, so the two pointers differ even though
    // characteristic and dimension agree.
    EXPECT_NE(five, TFiniteFields::GetPrimeField(TBigInteger::ValueOf(5)));
    EXPECT_EQ(five->GetDimension(), 1);
    EXPECT_EQ(five->GetCharacteristic().ToString(), "5");
    // Characteristics below 2, zero and negatives included, are refused; the message is matched
    // exactly, its odd quoting and spacing included.
    for (std::int64_t bad : {1, 0, -3})
        ExpectMessage<EArgumentCryptoException>(
            [&] { TFiniteFields::GetPrimeField(TBigInteger::ValueOf(bad)); },
            "Must be >= 2 , \" characteristic \"");
}

TEST(FpCurve, BuildsWithKnownOrCofactorOrWithout) {
    const TCurveSpec& spec = TestCurve("secp256k1");
    const TFpCurvePtr curve = CreateCurve(spec);
    // A curve built from a full spec computes in Jacobian-modified coordinates by default, and its
    // field size matches secp256k1's 256-bit p.
    EXPECT_EQ(curve->GetCoordinateSystem(), IECCurve::COORD_JACOBIAN_MODIFIED);
    EXPECT_EQ(curve->GetFieldSize(), 256);
    // Values are compared as hexadecimal text, so the check does not depend on how TBigInteger
    // stores them.
    EXPECT_EQ(curve->GetQ().ToString(16), Hex(spec.p).ToString(16));
    EXPECT_EQ(curve->GetOrder().ToString(16), Hex(spec.n).ToString(16));
    EXPECT_TRUE(curve->GetCofactor().Equals(TBigInteger::One()));
    // secp256k1 has a = 0, seen as sign value 0, and b = 7.
    EXPECT_EQ(curve->GetA()->ToBigInteger().GetSignValue(), 0);
    EXPECT_EQ(curve->GetB()->ToBigInteger().ToString(), "7");
    EXPECT_TRUE(TECAlgorithms::IsFpCurve(curve));
    // Built from a plain spec the curve has no endomorphism; the GLV-configured secp256k1 comes
    // from CreateGlvCurve.
    EXPECT_EQ(curve->GetEndomorphism(), nullptr);

    // Without order and cofactor both stay uninitialized rather than zero, and point validation
    // then rests on the curve equation alone.
    const TFpCurvePtr bare = TFpCurve::Create(Hex(spec.p), Hex(spec.a), Hex(spec.b));
    EXPECT_FALSE(bare->GetOrder().GetIsInitialized());
    EXPECT_FALSE(bare->GetCofactor().GetIsInitialized());
    EXPECT_TRUE(BasePoint(bare, spec)->IsValid()) << "no cofactor: only the equation decides";

    // A coefficient must be a field value.
    EXPECT_THROW(TFpCurve::Create(Hex(spec.p), Hex(spec.p), Hex(spec.b)), EArgumentCryptoException);
    // The call above passes p itself as a and this one a negative b; neither is reduced modulo p,
    // and both raise.
    EXPECT_THROW(TFpCurve::Create(Hex(spec.p), Hex(spec.a), TBigInteger::ValueOf(-7)),
                 EArgumentCryptoException);
}

TEST(FpCurve, ChecksFieldValues) {
    const TFpCurvePtr curve = CreateCurve(TestCurve("small"));
    EXPECT_TRUE(curve->IsValidFieldElement(TBigInteger::Zero()));
    // The accepted range ends at 10006, so 10007 is the first value refused; negatives are refused
    // too.
    EXPECT_TRUE(curve->IsValidFieldElement(TBigInteger::ValueOf(10006)));
    EXPECT_FALSE(curve->IsValidFieldElement(TBigInteger::ValueOf(10007)));
    EXPECT_FALSE(curve->IsValidFieldElement(TBigInteger::ValueOf(-1)));
    // A default-constructed TBigInteger, being uninitialized, is not a field value either.
    EXPECT_FALSE(curve->IsValidFieldElement(TBigInteger()));
    // FromBigInteger and CreatePoint raise on the same out-of-range value instead of reducing it.
    EXPECT_THROW(curve->FromBigInteger(TBigInteger::ValueOf(10007)), EArgumentCryptoException);
    EXPECT_THROW(curve->CreatePoint(TBigInteger::ValueOf(10007), TBigInteger::One()),
                 EArgumentCryptoException);
}

TEST(FpCurve, SupportsAffineHomogeneousJacobianAndModified) {
    const TFpCurvePtr curve = CreateCurve(TestCurve("secp256k1"));
    // Eight coordinate-system ids exist; the prime-field curve supports only 0, 1, 2 and 4, the
    // four of the test's name.
    EXPECT_EQ(TECCurve::GetAllCoordinateSystems(), (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    for (std::int32_t coord : TECCurve::GetAllCoordinateSystems()) {
        const bool supported = coord == 0 || coord == 1 || coord == 2 || coord == 4;
        EXPECT_EQ(curve->SupportsCoordinateSystem(coord), supported) << coord;
        if (supported)
            EXPECT_EQ(curve->Configure()->SetCoordinateSystem(coord)->CreateCurve()->GetCoordinateSystem(),
                      coord);
        else
            ExpectMessage<EInvalidOperationCryptoException>(
                [&] { curve->Configure()->SetCoordinateSystem(coord)->CreateCurve(); },
                "UnSupported Coordinate System");
    }
}

TEST(FpCurve, ConfiguredCloneIsEqualButAnotherCurve) {
    const TCurveSpec& spec = TestCurve("P-256");
    const TFpCurvePtr curve = CreateCurve(spec);
    // Configure returns a builder; the clone it creates is a separate curve object with the same
    // p, a and b.
    const IECCurvePtr clone =
        curve->Configure()->SetCoordinateSystem(IECCurve::COORD_JACOBIAN)->CreateCurve();
    EXPECT_NE(clone, curve);
    EXPECT_EQ(curve->GetCoordinateSystem(), IECCurve::COORD_JACOBIAN_MODIFIED)
        << "the outer curve is unchanged";
    // Equality compares field and coefficients both ways and ignores the coordinate system, so the
    // clone equals the curve and shares its hash.
    EXPECT_TRUE(curve->Equals(clone));
    EXPECT_TRUE(clone->Equals(curve));
    // Computed once with python3 from P-256's p, a and b.
    EXPECT_EQ(curve->GetHashCode(), 1436251676);
    EXPECT_EQ(clone->GetHashCode(), 1436251676);
    // A separately built curve from the same spec is equal too; brainpoolP256r1 is not, and null
    // compares unequal without raising.
    EXPECT_TRUE(curve->Equals(CreateCurve(spec)));
    EXPECT_FALSE(curve->Equals(CreateCurve(TestCurve("brainpoolP256r1"))));
    EXPECT_FALSE(curve->Equals(nullptr));

    // Its points belong to it alone.
    const IECPointPtr g = BasePoint(clone, spec);
    // Ownership goes by curve object, not by equality: g was made on the clone, so the equal outer
    // curve refuses it, both in CheckPoint and in the precomputation lookup.
    ExpectMessage<EArgumentCryptoException>([&] { curve->CheckPoint(g); },
                                            "must be non-null and on this curve, \"point\"");
    ExpectMessage<EArgumentCryptoException>([&] { curve->GetPreCompInfo(g, "fixed_point"); },
                                            "must be non-null and on this curve, \"point\"");
    EXPECT_NO_THROW(clone->CheckPoint(g));
}

// The hash combines the characteristic's hash with a's and b's, rotated by 8
// and 16 bits; the values were computed once with python3 from the curves' p,
// a and b.
TEST(FpCurve, HashCombinesFieldAndCoefficients) {
    EXPECT_EQ(CreateCurve(TestCurve("brainpoolP256r1"))->GetHashCode(), -2013562502);
    EXPECT_EQ(CreateCurve(TestCurve("secp256k1"))->GetHashCode(), 394200);
}

TEST(FpCurve, CreatesPointsWithoutChecking) {
    const TCurveSpec& spec = TestCurve("secp256k1");
    const TFpCurvePtr curve = CreateCurve(spec);
    // CreatePoint does no equation check: (1, 1) is off the curve yet built, and the true argument
    // marks it compressed.
    const IECPointPtr offCurve = curve->CreatePoint(TBigInteger::One(), TBigInteger::One(), true);
    EXPECT_TRUE(offCurve->GetIsCompressed());
    EXPECT_FALSE(offCurve->IsValid());
    // Without that argument the compressed flag is false.
    EXPECT_FALSE(curve->CreatePoint(TBigInteger::One(), TBigInteger::One())->GetIsCompressed());
    // ValidatePoint runs the check that CreatePoint skips and raises for the same coordinates.
    ExpectMessage<EArgumentCryptoException>(
        [&] { curve->ValidatePoint(TBigInteger::One(), TBigInteger::One()); }, "Invalid Point Coordinates");
    const IECPointPtr g = curve->ValidatePoint(Hex(spec.gx), Hex(spec.gy), true);
    EXPECT_EQ(g->GetCurve(), curve);
    // A compressed point over a 256-bit field encodes as 33 bytes: one prefix byte and 32 bytes of
    // x.
    EXPECT_EQ(g->GetEncoded().size(), 33u);
}

TEST(FpCurve, ImportsPointsOfOtherCurves) {
    const TCurveSpec& spec = TestCurve("secp256k1");
    const TFpCurvePtr modified = CreateCurve(spec);
    const IECCurvePtr jacobian = CreateCurve(spec, IECCurve::COORD_JACOBIAN);
    const IECCurvePtr homogeneous = CreateCurve(spec, IECCurve::COORD_HOMOGENEOUS);
    const IECPointPtr p = BasePoint(modified, spec)->Twice();

    // Importing into a point's own curve returns the same object, and infinity maps to the target
    // curve's own infinity object.
    EXPECT_EQ(modified->ImportPoint(p), p);
    EXPECT_EQ(jacobian->ImportPoint(modified->GetInfinity()), jacobian->GetInfinity());
    // A Jacobian curve takes over X, Y and Z as they are.
    const IECPointPtr taken = jacobian->ImportPoint(p);
    // The copy is rebound to the Jacobian curve while its raw X and Z equal p's, so no
    // normalization took place.
    EXPECT_EQ(taken->GetCurve(), jacobian);
    EXPECT_TRUE(taken->GetRawX()->Equals(p->GetRawX()));
    EXPECT_TRUE(taken->GetZCoord(0)->Equals(p->GetZCoord(0)));
    // Any other pair goes through the affine form.
    const IECPointPtr viaAffine = homogeneous->ImportPoint(p);
    // The route through the affine form leaves the result normalized, yet it names the same affine
    // point.
    EXPECT_TRUE(viaAffine->IsNormalized());
    EXPECT_EQ(AffineText(viaAffine), AffineText(p));
    // A curve with other parameters refuses the point rather than converting it.
    EXPECT_THROW(CreateCurve(TestCurve("P-256"))->ImportPoint(p), EArgumentCryptoException);
}

// The store adds a record under a name once and never replaces it; a point
// gets its table with the first record.
TEST(FpCurve, PrecomputationStoreKeepsTheFirstRecord) {
    const TCurveSpec& spec = TestCurve("secp256k1");
    const TFpCurvePtr curve = CreateCurve(spec);
    const IECPointPtr g = BasePoint(curve, spec);
    // Before any record, a lookup under a name gives null and the point has no table at all.
    EXPECT_EQ(curve->GetPreCompInfo(g, "fixed_point"), nullptr);
    EXPECT_EQ(g->GetPreCompTable(), nullptr);

    const auto first = std::make_shared<IPreCompInfo>(), second = std::make_shared<IPreCompInfo>();
    curve->SetPreCompInfo(g, "fixed_point", first);
    curve->SetPreCompInfo(g, "fixed_point", second);
    // The second Set under the same name was ignored, so the lookup still returns first.
    EXPECT_EQ(curve->GetPreCompInfo(g, "fixed_point"), first);
    // Names are separate keys: another name finds nothing.
    EXPECT_EQ(curve->GetPreCompInfo(g, "other"), nullptr);
    ASSERT_NE(g->GetPreCompTable(), nullptr);
    // The table lives on the point and holds one entry, for the one name stored.
    EXPECT_EQ(g->GetPreCompTable()->size(), 1u);
    // A null point fails the same ownership check as a foreign one, with the same message.
    ExpectMessage<EArgumentCryptoException>([&] { curve->SetPreCompInfo(nullptr, "fixed_point", first); },
                                            "must be non-null and on this curve, \"point\"");
}

} // namespace
} // namespace qn::test
