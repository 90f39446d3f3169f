// The point base and the prime-field point: infinity, normal form, accessors,
// equality, encodings, validity and the special cases of the arithmetic.
#include <gtest/gtest.h>

#include <functional>

#include "ec/point/ECAlgorithms.h"
#include "ec/point/FpPoint.h"
#include "platform/Exceptions.h"
#include "tests/ec/TestCurves.h"

namespace qn::test {
namespace {

// k times the base point, computed by the reference multiplier rather than the point's own
// Multiply.
IECPointPtr Multiple(const IECCurvePtr& curve, const TCurveSpec& spec, std::int64_t k) {
    return TECAlgorithms::ReferenceMultiply(BasePoint(curve, spec), TBigInteger::ValueOf(k));
}

TEST(Point, InfinityIsNormalValidAndEncodesAsOneZeroByte) {
    const TCurveSpec& spec = TestCurve("secp256k1");
    // Infinity must behave the same in each coordinate system.
    for (std::int32_t coord : FpCoordinateSystems()) {
        const IECCurvePtr curve = CurveOf(spec, coord);
        const IECPointPtr infinity = curve->GetInfinity();
        EXPECT_TRUE(infinity->GetIsInfinity());
        EXPECT_TRUE(infinity->IsNormalized());
        EXPECT_EQ(infinity->Normalize(), infinity);
        // Infinity encodes as the single byte 0 whether compressed or not.
        EXPECT_EQ(infinity->GetEncoded(true), TBytes{0x00});
        EXPECT_EQ(infinity->GetEncoded(false), TBytes{0x00});
        EXPECT_EQ(infinity->ToString(), "INF");
        EXPECT_TRUE(infinity->IsValid());
        // Doubling infinity returns the same infinity object.
        EXPECT_EQ(infinity->Twice(), infinity);

        const IECPointPtr g = BasePoint(curve, spec);
        // Adding infinity on either side, or subtracting it, returns the other operand object
        // itself.
        EXPECT_EQ(infinity->Add(g), g);
        EXPECT_EQ(g->Add(infinity), g);
        EXPECT_EQ(g->Subtract(infinity), g);
    }
    // equal is a second curve built from the same spec; other is a different curve.
    const IECCurvePtr curve = CurveOf(spec), equal = CurveOf(spec), other = CurveOf(TestCurve("P-256"));
    const IECPointPtr infinity = curve->GetInfinity();
    EXPECT_TRUE(infinity->Equals(equal->GetInfinity())) << "infinity of an equal curve";
    // A point made with no curve and no coordinates is infinity too, and compares equal to this
    // curve's infinity.
    EXPECT_TRUE(infinity->Equals(std::make_shared<TFpPoint>(nullptr, nullptr, nullptr))) << "of no curve";
    EXPECT_FALSE(infinity->Equals(other->GetInfinity())) << "of another curve";
    EXPECT_FALSE(infinity->Equals(BasePoint(equal, spec)));
}

// The point at infinity of a Jacobian-modified curve carries no z-coordinates
// (the curve makes it before its coordinate system is set); nothing may read
// past its empty z-array.
TEST(Point, ReadersOfInfinityWithoutZCoordinatesAreDefined) {
    // The default coordinate system of CurveOf is checked to be Jacobian-modified, which the rest
    // of this test depends on.
    const IECCurvePtr curve = CurveOf(TestCurve("brainpoolP256r1"));
    ASSERT_EQ(curve->GetCoordinateSystem(), IECCurve::COORD_JACOBIAN_MODIFIED);
    const IECPointPtr infinity = curve->GetInfinity();
    const auto fpInfinity = std::dynamic_pointer_cast<IFpPoint>(infinity);
    ASSERT_TRUE(fpInfinity);
    const IECFieldElementPtr two = curve->FromBigInteger(TBigInteger::Two());

    EXPECT_TRUE(infinity->GetRawZCoords()->empty());
    // Out-of-range z indices give null instead of reading past the empty array.
    EXPECT_EQ(infinity->GetZCoord(0), nullptr);
    EXPECT_EQ(infinity->GetZCoord(1), nullptr);
    EXPECT_TRUE(infinity->SatisfiesCurveEquation());
    // Scaling or normalizing infinity returns infinity itself.
    EXPECT_EQ(infinity->ScaleX(two), infinity);
    EXPECT_EQ(infinity->ScaleY(two), infinity);
    EXPECT_EQ(infinity->Normalize(two), infinity);
    EXPECT_EQ(fpInfinity->TwiceModified(true), fpInfinity);
    EXPECT_EQ(fpInfinity->TwiceModified(false), fpInfinity);
    // Infinity has no y to compress and no W, so these readers throw.
    EXPECT_THROW(infinity->GetCompressionYBit(), EInvalidOperationCryptoException);
    EXPECT_THROW(fpInfinity->GetModifiedW(), EInvalidOperationCryptoException);
}

TEST(Point, NormalizeKeepsNormalPointsAndGivesNewOnesTheInitialZ) {
    const TCurveSpec& spec = TestCurve("brainpoolP256r1");
    const IECCurvePtr curve = CurveOf(spec);
    const IECPointPtr g = BasePoint(curve, spec);
    // An already normalized point is returned as the same object.
    EXPECT_EQ(g->Normalize(), g);

    const IECPointPtr twoG = g->Twice();
    ASSERT_FALSE(twoG->IsNormalized());
    const IECPointPtr normal = twoG->Normalize();
    EXPECT_NE(normal, twoG);
    // Each Normalize call builds a new object, so two calls give two pointers.
    EXPECT_NE(normal, twoG->Normalize()) << "nothing is cached";
    // In the Jacobian-modified system the normal form keeps two z-slots: Z = 1 and W.
    ASSERT_EQ(normal->GetRawZCoords()->size(), 2u);
    EXPECT_TRUE(normal->GetZCoord(0)->GetIsOne());
    // With Z = 1, W = a * 1^4 is a, and the test requires the very same object as the curve's A.
    EXPECT_EQ(normal->GetZCoord(1), curve->GetA()) << "a normalized point's W is the curve's A itself";
    EXPECT_EQ(AffineText(normal), AffineText(Multiple(curve, spec, 2)));

    const IECCurvePtr affine = CurveOf(spec, IECCurve::COORD_AFFINE);
    // With an iso argument, Normalize is refused on the affine curve.
    ExpectMessage<EInvalidOperationCryptoException>(
        [&] { BasePoint(affine, spec)->Normalize(affine->FromBigInteger(TBigInteger::Two())); },
        "Not a Projective Coordinate System");
}

TEST(Point, EqualAcrossRepresentationsWithEqualHashes) {
    const TCurveSpec& spec = TestCurve("P-256");
    for (std::int32_t coord : FpCoordinateSystems()) {
        const IECCurvePtr curve = CurveOf(spec, coord);
        const IECPointPtr g = BasePoint(curve, spec);
        // 3G by doubling then adding has a different Z from 3G by adding a normalized 2G, yet the
        // points must be equal.
        const IECPointPtr viaTwice = g->Twice()->Add(g); // 3G with some Z
        const IECPointPtr viaAdd = g->Add(g->Twice()->Normalize());
        const IECPointPtr normal = viaTwice->Normalize();
        EXPECT_TRUE(viaTwice->Equals(viaAdd)) << coord;
        EXPECT_TRUE(viaAdd->Equals(normal)) << coord;
        // 3G's hash, computed once with python3 from its affine coordinates and the curve's hash.
        EXPECT_EQ(viaTwice->GetHashCode(), -554414512) << coord;
        EXPECT_EQ(normal->GetHashCode(), -554414512) << coord;
        EXPECT_FALSE(viaTwice->Equals(g->Twice())) << coord;

        // A detached point has no curve and reports affine coordinates, but still equals the
        // attached point in both directions.
        const IECPointPtr detached = viaTwice->GetDetachedPoint();
        EXPECT_EQ(detached->GetCurve(), nullptr);
        EXPECT_EQ(detached->GetCurveCoordinateSystem(), IECCurve::COORD_AFFINE);
        EXPECT_TRUE(viaTwice->Equals(detached)) << coord;
        EXPECT_TRUE(detached->Equals(viaTwice)) << coord;

        // Points of an equal curve object compare by value.
        const IECCurvePtr equal = CurveOf(spec, coord), other = CurveOf(TestCurve("brainpoolP256r1"));
        // Points of a separately built but equal curve compare by value, while 3G of another curve
        // does not match.
        EXPECT_TRUE(viaTwice->Equals(Multiple(equal, spec, 3))) << coord;
        EXPECT_FALSE(viaTwice->Equals(Multiple(other, TestCurve("brainpoolP256r1"), 3))) << coord;
    }
}

TEST(Point, ZCoordinateAccessors) {
    const TCurveSpec& spec = TestCurve("secp256k1");
    const IECCurvePtr jacobian = CurveOf(spec, IECCurve::COORD_JACOBIAN);
    const IECPointPtr p = BasePoint(jacobian, spec)->Twice();
    // The Jacobian system holds one Z, so indices -1 and 1 give null.
    EXPECT_EQ(p->GetZCoord(-1), nullptr);
    EXPECT_EQ(p->GetZCoord(1), nullptr);
    // GetRawZCoords returns the point's own shared array, the same pointer on each call.
    EXPECT_EQ(p->GetRawZCoords(), p->GetRawZCoords()) << "the raw array is the point's own";

    // GetZCoords returns a copy; writing 2 into it must leave the point's Z, which is not 2 for
    // this 2G, unchanged.
    TZCoords copy = p->GetZCoords();
    ASSERT_EQ(copy.size(), 1u);
    copy[0] = jacobian->FromBigInteger(TBigInteger::Two());
    EXPECT_FALSE((*p->GetRawZCoords())[0]->Equals(copy[0])) << "changing the copy changed the point";

    // Affine points hold no Z, and homogeneous points hold exactly one.
    EXPECT_TRUE(BasePoint(CurveOf(spec, IECCurve::COORD_AFFINE), spec)->GetZCoords().empty());
    EXPECT_EQ(BasePoint(CurveOf(spec, IECCurve::COORD_HOMOGENEOUS), spec)->GetZCoords().size(), 1u);
}

TEST(Point, AffineAccessorsRequireNormalForm) {
    const TCurveSpec& spec = TestCurve("secp256k1");
    const IECCurvePtr curve = CurveOf(spec);
    // 2G in the default Jacobian-modified system is not normalized, so every affine reader must
    // throw.
    const IECPointPtr p = BasePoint(curve, spec)->Twice();
    for (const auto& read :
         std::vector<std::function<void()>>{[&] { p->GetAffineXCoord(); }, [&] { p->GetAffineYCoord(); },
                                            [&] { p->GetCompressionYBit(); }, [&] { p->Detach(); }})
        ExpectMessage<EInvalidOperationCryptoException>(read, "Point not in Normal Form");
    // GetX and GetY give affine values even on the non-normalized point, matching the normalized
    // accessors.
    EXPECT_TRUE(p->Normalize()->GetAffineXCoord()->Equals(p->GetX()));
    EXPECT_TRUE(p->Normalize()->GetAffineYCoord()->Equals(p->GetY()));
}

TEST(Point, EncodesCompressedAndUncompressed) {
    const TCurveSpec& spec = TestCurve("secp256k1");
    const IECCurvePtr curve = CurveOf(spec);
    const IECPointPtr g = BasePoint(curve, spec);
    const TBytes compressed = g->GetEncoded(true), uncompressed = g->GetEncoded(false);
    // 33 bytes are a prefix byte plus a 32-byte x; 65 bytes add a 32-byte y.
    ASSERT_EQ(compressed.size(), 33u);
    ASSERT_EQ(uncompressed.size(), 65u);
    EXPECT_EQ(compressed[0], 0x02) << "G has an even y";
    // Negating G gives y = p - y, of the other parity, so the prefix becomes 3.
    EXPECT_EQ(g->Negate()->GetEncoded(true)[0], 0x03);
    EXPECT_EQ(uncompressed[0], 0x04);
    // Bytes 1 to 32 hold x and bytes 33 to 64 hold y, read as positive big-endian numbers.
    EXPECT_EQ(TBigInteger(1, uncompressed, 1, 32).ToString(16), Hex(spec.gx).ToString(16));
    EXPECT_EQ(TBigInteger(1, uncompressed, 33, 32).ToString(16), Hex(spec.gy).ToString(16));
    EXPECT_EQ(g->GetEncoded(), uncompressed) << "a point made without the flag encodes uncompressed";

    // A multiple of G whose x has a leading zero byte still takes 32 bytes.
    IECPointPtr p = g;
    // Keep adding G until x fits in 248 bits, so its top byte is zero.
    while (p->Normalize()->GetXCoord()->ToBigInteger().GetBitLength() > 248)
        p = p->Add(g);
    const TBytes shortX = p->GetEncoded(true);
    ASSERT_EQ(shortX.size(), 33u);
    // The zero top byte is kept, so the field width stays fixed.
    EXPECT_EQ(shortX[1], 0x00);
}

TEST(Point, TextShowsRawCoordinates) {
    const TCurveSpec& spec = TestCurve("small");
    // ToString prints the raw coordinates in hexadecimal: Jacobian adds Z, affine has none.
    EXPECT_EQ(BasePoint(CurveOf(spec, IECCurve::COORD_JACOBIAN), spec)->ToString(), "(158a,1856,1)");
    EXPECT_EQ(BasePoint(CurveOf(spec, IECCurve::COORD_AFFINE), spec)->ToString(), "(158a,1856)");
    // The default Jacobian-modified form also shows W, which for Z = 1 is the curve's a.
    EXPECT_EQ(BasePoint(CurveOf(spec), spec)->ToString(), "(158a,1856,1,2)");
    const IECCurvePtr curve = CurveOf(spec);
    const auto g = std::dynamic_pointer_cast<IFpPoint>(BasePoint(curve, spec));
    // TwiceModified(false) leaves W uncomputed, printed as Nil.
    const std::string text = g->TwiceModified(false)->ToString();
    EXPECT_EQ(text.substr(text.size() - 5), ",Nil)") << text;
}

TEST(Point, TimesPow2DoublesRepeatedly) {
    const TCurveSpec& spec = TestCurve("brainpoolP256r1");
    for (std::int32_t coord : FpCoordinateSystems()) {
        const IECCurvePtr curve = CurveOf(spec, coord);
        const IECPointPtr g = BasePoint(curve, spec);
        // TimesPow2(0) returns g itself, and 5 doublings give 32G.
        EXPECT_EQ(g->TimesPow2(0), g);
        EXPECT_TRUE(g->TimesPow2(5)->Equals(Multiple(curve, spec, 32))) << coord;
        ExpectMessage<EArgumentCryptoException>([&] { g->TimesPow2(-1); }, "Cannot be Negative, \"e\"");
    }
}

// On the small curve with cofactor 2, (2796, 0) satisfies the equation but its
// order divides the cofactor.
TEST(Point, CofactorTestRejectsPointOfOrderTwo) {
    const TCurveSpec& spec = TestCurve("small");
    for (std::int32_t coord : FpCoordinateSystems()) {
        const IECCurvePtr curve = CurveOf(spec, coord);
        // y = 0 makes the point its own negation, so it has order 2 and doubling or self-addition
        // gives infinity.
        const IECPointPtr t = curve->CreatePoint(TBigInteger::ValueOf(2796), TBigInteger::Zero());
        EXPECT_TRUE(t->SatisfiesCurveEquation());
        EXPECT_FALSE(t->SatisfiesCofactor());
        EXPECT_FALSE(t->IsValid());
        EXPECT_TRUE(t->Twice()->GetIsInfinity());
        EXPECT_TRUE(t->Add(t)->GetIsInfinity());
        EXPECT_TRUE(t->Negate()->Equals(t));
        // ValidatePoint runs the same checks and throws for this point.
        ExpectMessage<EArgumentCryptoException>(
            [&] { curve->ValidatePoint(TBigInteger::ValueOf(2796), TBigInteger::Zero()); },
            "Invalid Point Coordinates");

        // A point of order 2n passes; one off the curve fails the equation.
        EXPECT_TRUE(curve->ValidatePoint(TBigInteger::ValueOf(3), TBigInteger::ValueOf(4871))->IsValid());
        // (3, 4870) differs from the valid (3, 4871) in y only, so it is off the curve.
        EXPECT_FALSE(curve->CreatePoint(TBigInteger::ValueOf(3), TBigInteger::ValueOf(4870))->IsValid());
    }
}

TEST(Point, SumsWithItselfAndItsNegation) {
    const TCurveSpec& spec = TestCurve("small-negative-a");
    for (std::int32_t coord : FpCoordinateSystems()) {
        const IECCurvePtr curve = CurveOf(spec, coord);
        const IECPointPtr p = Multiple(curve, spec, 5);
        // pAgain is a separate object with the same value; Add must still take the doubling path.
        const IECPointPtr pAgain = Multiple(curve, spec, 5);
        EXPECT_TRUE(p->Add(p)->Equals(p->Twice())) << coord;
        EXPECT_TRUE(p->Add(pAgain)->Equals(p->Twice())) << coord;
        // Adding a point to its own negation returns the curve's infinity object itself.
        EXPECT_EQ(p->Add(p->Negate()), curve->GetInfinity()) << coord;
        EXPECT_EQ(p->Subtract(pAgain), curve->GetInfinity()) << coord;

        const IECPointPtr negated = p->Negate();
        // Affine points have no z-array to share; the others' negations reuse the original's array
        // pointer.
        if (coord == IECCurve::COORD_AFFINE)
            EXPECT_TRUE(negated->GetRawZCoords()->empty());
        else
            EXPECT_EQ(negated->GetRawZCoords(), p->GetRawZCoords()) << "Negate shares the z-array";
    }
}

TEST(Point, ModifiedWIsComputedOnFirstUseAndShared) {
    const TCurveSpec& spec = TestCurve("brainpoolP256r1");
    const IECCurvePtr curve = CurveOf(spec);
    const auto p = std::dynamic_pointer_cast<IFpPoint>(BasePoint(curve, spec)->Twice());
    // TwiceModified(false) leaves the W slot null.
    const IFpPointPtr twice = p->TwiceModified(false);
    ASSERT_EQ(twice->GetRawZCoords()->size(), 2u);
    EXPECT_EQ((*twice->GetRawZCoords())[1], nullptr);
    // The negation shares the z-array while W is still unset.
    const IECPointPtr negated = twice->Negate();

    const IECFieldElementPtr z = twice->GetZCoord(0);
    // Reading index 1 computes W = a Z^4 and stores it in the shared array.
    const IECFieldElementPtr w = twice->GetZCoord(1);
    EXPECT_TRUE(w->Equals(curve->GetA()->Multiply(z->Square()->Square())));
    EXPECT_EQ((*twice->GetRawZCoords())[1], w) << "W is stored in the point's z-array";
    // The negation shares the array, so it sees the W computed through twice.
    EXPECT_EQ((*negated->GetRawZCoords())[1], w) << "and seen by the point that shares it";
    // TwiceModified(true) gives an equal point.
    EXPECT_TRUE(p->TwiceModified(true)->Equals(twice));
}

TEST(Point, ConstructorRefusesExactlyOneCoordinate) {
    const TCurveSpec& spec = TestCurve("secp256k1");
    const IECCurvePtr curve = CurveOf(spec);
    const IECFieldElementPtr one = curve->FromBigInteger(TBigInteger::One());
    // One coordinate without the other is refused, with or without compression.
    ExpectMessage<EArgumentCryptoException>([&] { (void)TFpPoint(curve, one, nullptr); },
                                            "Exactly one of the Field Elements is Nil");
    ExpectMessage<EArgumentCryptoException>([&] { (void)TFpPoint(curve, nullptr, one, true); },
                                            "Exactly one of the Field Elements is Nil");
    // Both coordinates null make infinity.
    EXPECT_TRUE(TFpPoint(curve, nullptr, nullptr).GetIsInfinity());

    // The coordinate system is checked first.
    const IECCurvePtr skewed = curve->CloneCurve();
    skewed->SetCoord(IECCurve::COORD_SKEWED);
    ExpectMessage<EArgumentCryptoException>([&] { (void)TFpPoint(skewed, one, nullptr); },
                                            "Unknown Coordinate System");
}

} // namespace
} // namespace qn::test
