// The fixed-point comb multiplier and its record on the point.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "ec/field/InversionCounter.h"
#include "ec/multiplier/FixedPointCombMultiplier.h"
#include "ec/multiplier/FixedPointUtilities.h"
#include "ec/point/ECAlgorithms.h"
#include "platform/Exceptions.h"
#include "tests/ec/Secp256k1Reference.h"
#include "tests/ec/TestCurves.h"
#include "tests/support/Python.h"

namespace qn::test {
namespace {

const char* const TooLong = "Fixed-Point Comb Doesn't Support Scalars Larger Than The Curve Order";

// Fetches the record cached on p's curve under the fixed-point name. The dynamic_pointer_cast
// yields null when nothing is stored or when the stored info is another type, which is how tests
// assert that no record exists yet.
IFixedPointPreCompInfoPtr StoredRecord(const IECPointPtr& p) {
    return std::dynamic_pointer_cast<IFixedPointPreCompInfo>(
        p->GetCurve()->GetPreCompInfo(p, TFixedPointUtilities::PRECOMP_NAME));
}

// secp256k1's comb of G from its definition, in python's affine arithmetic:
// entry j = G + sum of 2^(52 t) G over the bits t of j, then the offset
// G - 2^52 G; one AffineText line each.
std::vector<std::string> PythonCombOfG() {
    // Width 5 over a 256-bit comb gives a spacing of ceil(256 / 5) = 52, so the five rows are 2^0,
    // 2^52, 2^104, 2^156 and 2^208 times G, and 5 × 52 = 260 bits cover the scalar.
    const TCurveSpec& spec = TestCurve("secp256k1");
    // The script uses mul, add, neg and text without defining them, so they come from the prelude.
    // It prints 32 entries and then the offset, one per line, so 33 lines come back in table
    // order.
    const std::string output = RunPython(PythonCurvePrelude(spec) + "G = (0x" + spec.gx + ", 0x" + spec.gy +
                                         ")\n"
                                         "rows = [mul(2 ** (52 * t), G) for t in range(5)]\n"
                                         "for j in range(32):\n"
                                         "    P = G\n"
                                         "    for t in range(5):\n"
                                         "        if j >> t & 1: P = add(P, rows[t])\n"
                                         "    print(text(P))\n"
                                         "print(text(add(G, neg(rows[1]))))\n");
    std::vector<std::string> lines;
    // Splits the captured output on newlines so index j of the vector is table entry j and index
    // 32 is the offset.
    std::istringstream stream(output);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// Builds the table itself before the comb runs, so that the test sees the
// very table the multiplication then reads (it finds a full table and uses it).
class TTableSpyComb : public TFixedPointCombMultiplier {
  public:
    // Holds its own vector of the table as built on the last call, so it survives the base
    // multiplication releasing the record's table.
    std::vector<IECPointPtr> seen;

  protected:
    IECPointPtr MultiplyPositive(const IECPointPtr& p, const TBigInteger& k) override {
        // Width 5 is what the comb picks for a 256-bit curve, so the base call finds a table of
        // the width it wants and reads it instead of building another.
        seen = TFixedPointUtilities::Precompute(p, 5)->GetPreComp();
        return TFixedPointCombMultiplier::MultiplyPositive(p, k);
    }
};

TEST(FixedPointComb, BuildsTheCombOfGAndKeepsOnlyOffsetAndWidth) {
    const std::vector<std::string> expected = PythonCombOfG();
    // 32 entries for 2^5 tooth patterns plus one offset line.
    ASSERT_EQ(expected.size(), 33u);
    const IECCurvePtr curve = CreateGlvCurve();
    const IECPointPtr g = BasePoint(curve, TestCurve("secp256k1"));
    TTableSpyComb comb;
    const TBigInteger k = Hex("C0FFEE0123456789ABCDEF");
    const IECPointPtr q = comb.Multiply(g, k);
    // Checked against the plain double-and-add before the table is inspected, so a wrong table
    // would fail here first.
    EXPECT_TRUE(q->Equals(TECAlgorithms::ReferenceMultiply(g, k)));

    ASSERT_EQ(comb.seen.size(), 32u);
    for (std::size_t j = 0; j < 32; ++j) {
        // Entries are compared as affine text, which only agrees with python if each entry was
        // normalised when the table was built.
        EXPECT_TRUE(comb.seen[j]->IsNormalized()) << "entry " << j;
        EXPECT_EQ(AffineText(comb.seen[j]), expected[j]) << "entry " << j;
    }
    // After the multiplication the record stays on g's curve and keeps its width and offset, but
    // its table is empty.
    const IFixedPointPreCompInfoPtr record = StoredRecord(g);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->GetWidth(), 5);
    EXPECT_TRUE(record->GetPreComp().empty()) << "the table is released after the multiplication";
    ASSERT_TRUE(record->GetOffset());
    // The offset must equal G - 2^52 G, the last line python printed.
    EXPECT_EQ(AffineText(record->GetOffset()), expected[32]);
}

TEST(FixedPointComb, PrecomputeUpdatesTheStoredRecordInPlace) {
    const IECCurvePtr curve = CreateGlvCurve();
    const IECPointPtr g = BasePoint(curve, TestCurve("secp256k1"));
    // secp256k1's 256-bit order gives a comb size of 256.
    EXPECT_EQ(TFixedPointUtilities::GetCombSize(curve), 256);

    const std::uint64_t before = TInversionCounter::Count();
    const IFixedPointPreCompInfoPtr first = TFixedPointUtilities::Precompute(g, 5);
    // A table of width 5 costs two inversions in total, so any extra normalisation would show up
    // here.
    EXPECT_EQ(TInversionCounter::Count() - before, 2u) << "one inversion per batch normalisation";
    EXPECT_EQ(StoredRecord(g), first);
    // Shared pointers compare by address, so this requires the very object g, not an equal point.
    EXPECT_EQ(first->GetPreComp()[0], g) << "entry 0 is the point itself";
    // Asking again for the same width returns the stored record without building anything.
    EXPECT_EQ(TFixedPointUtilities::Precompute(g, 5), first);
    // A request for width 4 is served by the existing width-5 table, so the size stays 32 rather
    // than 16.
    EXPECT_EQ(TFixedPointUtilities::Precompute(g, 4)->GetPreComp().size(), 32u) << "a larger table serves";

    // Emptying the table makes the next Precompute rebuild it, and the rebuilt table must land in
    // the same record object.
    first->SetPreComp({});
    const IFixedPointPreCompInfoPtr again = TFixedPointUtilities::Precompute(g, 5);
    EXPECT_EQ(again, first) << "the stored record is updated, never replaced";
    EXPECT_EQ(again->GetPreComp().size(), 32u);
    again->SetPreComp({}); // entry 0 is g itself: a kept table would hold g through its own record
}

// 2,000 random scalars below 2^256 and the edges, against libsecp256k1's public
// key of k mod n. One comb per scalar, as the key-pair generator uses it.
TEST(FixedPointComb, MatchesLibsecp256k1) {
    const IECCurvePtr curve = CreateGlvCurve();
    const IECPointPtr g = BasePoint(curve, TestCurve("secp256k1"));
    const TBigInteger n = curve->GetOrder(), one = TBigInteger::One();
    // Edge scalars: n reduces to zero and must give infinity, n + 1 reduces to one, and 2^256 - 1
    // is the largest 256-bit scalar the comb must accept although it exceeds n.
    std::vector<TBigInteger> scalars{one, TBigInteger::Two(), n.Subtract(one),
                                     n,   n.Add(one),         one.ShiftLeft(256).Subtract(one)};
    // A fixed seed keeps the 2,000 scalars the same on every run.
    std::mt19937_64 random(2106);
    for (int i = 0; i < 2000; ++i) {
        TBytes bytes(32);
        for (std::uint8_t& byte : bytes)
            byte = static_cast<std::uint8_t>(random());
        // Sign 1 with a 32-byte magnitude makes every scalar non-negative and below 2^256.
        scalars.emplace_back(1, bytes);
    }
    const TSecp256k1Reference reference;
    for (const TBigInteger& k : scalars) {
        const IECPointPtr q = TFixedPointCombMultiplier().Multiply(g, k);
        // The reference is only asked for keys in [1, n-1], so a scalar that reduces to zero is
        // checked against infinity instead.
        const TBigInteger reduced = k.Mod(n);
        if (reduced.GetSignValue() == 0) {
            EXPECT_TRUE(q->GetIsInfinity()) << "k=" << k.ToString(16) << " got " << AffineText(q);
            continue;
        }
        // Both sides are compared as hex text of the compressed encoding.
        EXPECT_EQ(HexText(q->GetEncoded(true)), reference.Compressed(reference.PublicKey(reduced)))
            << "k=" << k.ToString(16);
    }
}

TEST(FixedPointComb, RejectsScalarLongerThanTheOrderBeforeBuildingTheTable) {
    const IECCurvePtr curve = CreateGlvCurve();
    const IECPointPtr g = BasePoint(curve, TestCurve("secp256k1"));
    // 2^256 has 257 bits, one more than secp256k1's order, so it is the smallest positive scalar
    // the comb refuses.
    const TBigInteger twoTo256 = TBigInteger::One().ShiftLeft(256);
    TFixedPointCombMultiplier comb;
    const std::uint64_t before = TInversionCounter::Count();
    ExpectMessage<EInvalidOperationCryptoException>([&] { comb.Multiply(g, twoTo256); }, TooLong);
    // The negated scalar is refused with the same message, so taking the absolute value does not
    // bypass the length check.
    ExpectMessage<EInvalidOperationCryptoException>([&] { comb.Multiply(g, twoTo256.Negate()); }, TooLong);
    // An unchanged inversion count and no stored record show that the length check runs before any
    // table is built.
    EXPECT_EQ(TInversionCounter::Count(), before) << "no table was built";
    EXPECT_EQ(StoredRecord(g), nullptr);

    // A valid multiplication creates the record that the following checks watch.
    comb.Multiply(g, TBigInteger::Two());
    const IFixedPointPreCompInfoPtr record = StoredRecord(g);
    const IECPointPtr offset = record->GetOffset();
    // A refused scalar after the record exists must leave the record object, its offset, its width
    // and its empty table as they were.
    ExpectMessage<EInvalidOperationCryptoException>([&] { comb.Multiply(g, twoTo256); }, TooLong);
    EXPECT_EQ(StoredRecord(g), record);
    EXPECT_EQ(record->GetOffset(), offset);
    EXPECT_EQ(record->GetWidth(), 5);
    EXPECT_TRUE(record->GetPreComp().empty());
}

TEST(FixedPointComb, HandlesSignZeroAndInfinity) {
    const IECCurvePtr curve = CreateGlvCurve();
    const IECPointPtr g = BasePoint(curve, TestCurve("secp256k1"));
    TFixedPointCombMultiplier comb;
    // Zero gives infinity at once, and the null record checked below shows that no table was built
    // for it.
    EXPECT_TRUE(comb.Multiply(g, TBigInteger::Zero())->GetIsInfinity());
    // The point at infinity times any scalar stays infinity.
    EXPECT_TRUE(comb.Multiply(curve->GetInfinity(), TBigInteger::ValueOf(7))->GetIsInfinity());
    EXPECT_EQ(StoredRecord(g), nullptr) << "zero does not touch the table";

    const TBigInteger k = Hex("8F3A0C1D2E4B5A69788796A5B4C3D2E1F00112233445566778899AABBCCDDEEF");
    const IECPointPtr positive = comb.Multiply(g, k);
    // A negative scalar must give the negation of the positive result.
    EXPECT_TRUE(comb.Multiply(g, k.Negate())->Equals(positive->Negate()));
    EXPECT_TRUE(comb.Multiply(g, TBigInteger::One())->Equals(g));
}

TEST(FixedPointComb, TwoMultiplicationsInARowRebuildTheTable) {
    const IECCurvePtr curve = CreateGlvCurve();
    const IECPointPtr g = BasePoint(curve, TestCurve("secp256k1"));
    // k1 is short, while k2 = n - 0xFEDCBA uses the order's full length, so the second call needs
    // every tooth of the rebuilt table.
    const TBigInteger k1 = Hex("1234567890ABCDEF"), k2 = curve->GetOrder().Subtract(Hex("FEDCBA"));
    TFixedPointCombMultiplier comb;
    EXPECT_TRUE(comb.Multiply(g, k1)->Equals(TECAlgorithms::ReferenceMultiply(g, k1)));
    // The record from the first multiplication keeps width 5 with an empty table between calls.
    const IFixedPointPreCompInfoPtr record = StoredRecord(g);
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->GetPreComp().empty());
    EXPECT_EQ(record->GetWidth(), 5);
    EXPECT_TRUE(comb.Multiply(g, k2)->Equals(TECAlgorithms::ReferenceMultiply(g, k2)));
    // The second multiplication rebuilt its table inside the same record and released it again
    // afterwards.
    EXPECT_EQ(StoredRecord(g), record);
    EXPECT_TRUE(record->GetPreComp().empty());
}

// Other comb sizes and spacings (a 13-bit order gives d = 3), in every
// coordinate system, against the plain double-and-add.
TEST(FixedPointComb, AgreesWithReferenceMultiplyOnEveryCurve) {
    std::mt19937_64 random(52);
    for (const TCurveSpec& spec : TestCurves()) {
        for (std::int32_t coord : FpCoordinateSystems()) {
            const IECCurvePtr curve = CreateCurve(spec, coord);
            const IECPointPtr g = BasePoint(curve, spec);
            const TBigInteger n = Hex(spec.n), one = TBigInteger::One();
            // 2^bitlen(n) - 1 has the order's bit length but is above n, so it is the longest
            // scalar accepted on each curve.
            const TBigInteger longest = one.ShiftLeft(n.GetBitLength()).Subtract(one);
            // Forty random bytes reduced mod n give a scalar below n for every curve in the list.
            TBytes bytes(40);
            for (std::uint8_t& byte : bytes)
                byte = static_cast<std::uint8_t>(random());
            for (const TBigInteger& k : {one, TBigInteger(1, bytes).Mod(n), n.Subtract(one), longest}) {
                EXPECT_TRUE(TFixedPointCombMultiplier().Multiply(g, k)->Equals(
                    TECAlgorithms::ReferenceMultiply(g, k)))
                    << spec.name << " coord " << coord << " k=" << k.ToString(16);
            }
        }
    }
}

TEST(FixedPointComb, WidthGrowsAbove257Bits) {
    TFixedPointCombMultiplier comb;
    // The width stays 5 through a comb size of 257 and moves to 6 at 258; 521 still gets 6.
    EXPECT_EQ(comb.GetWidthForCombSize(256), 5);
    EXPECT_EQ(comb.GetWidthForCombSize(257), 5);
    EXPECT_EQ(comb.GetWidthForCombSize(258), 6);
    EXPECT_EQ(comb.GetWidthForCombSize(521), 6);
}

// A comb whose result is off the curve (y doubled).
class TFaultyComb : public TFixedPointCombMultiplier {
  protected:
    IECPointPtr MultiplyPositive(const IECPointPtr& p, const TBigInteger& k) override {
        const IECPointPtr right = TFixedPointCombMultiplier::MultiplyPositive(p, k);
        // Doubling y moves the correct result off the curve, so only the validity check on the
        // result can catch it.
        return right->ScaleY(p->GetCurve()->FromBigInteger(TBigInteger::Two()));
    }
};

TEST(FixedPointComb, RaisesWhenTheResultIsNotAValidPoint) {
    const IECCurvePtr curve = CreateGlvCurve();
    const IECPointPtr g = BasePoint(curve, TestCurve("secp256k1"));
    TFaultyComb comb;
    // Both signs must raise, so the negated path checks validity too.
    for (const TBigInteger& k : {TBigInteger::ValueOf(3), TBigInteger::ValueOf(-3)})
        ExpectMessage<EArgumentCryptoException>([&] { comb.Multiply(g, k); }, "Invalid Point, \"P\"");
}

} // namespace
} // namespace qn::test
