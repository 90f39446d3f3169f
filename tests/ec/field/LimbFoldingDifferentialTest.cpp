// secp256k1's field computes on the stack limbs of TFoldReduction; the folding
// on big integers, which every other modulus of that shape that the limbs do
// not serve takes, never runs on that prime in the program. These tests run
// both on secp256k1's prime (through TFpFieldElement::WithoutLimbArithmetic)
// on the same values and require the same results.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "ec/field/FpFieldElement.h"
#include "tests/ec/field/FieldTestSupport.h"

namespace qn::test {
namespace {

using TElementPtr = std::shared_ptr<TFpFieldElement>;

const TFpFieldElement& AsFpElement(const IECFieldElementPtr& element) {
    return dynamic_cast<const TFpFieldElement&>(*element);
}

// One value of secp256k1's field in both fields: on limbs and on big integers.
struct TBothPaths {
    TElementPtr limbs, bigIntegers;
};

class LimbFolding : public ::testing::Test {
  protected:
    const TBigInteger q = PrimeValue(Secp256k1P);
    const TBigInteger r = TFpFieldElement::CalculateResidue(q);

    TBothPaths Both(const TBigInteger& x) const {
        return {Element(q, x), TFpFieldElement::WithoutLimbArithmetic(q, r, x)};
    }

    // Field values: the edges of the field, the top bit alone, values whose
    // products fold more than once, and random ones.
    std::vector<TBigInteger> FieldValues() const {
        const TBigInteger one = TBigInteger::One();
        std::vector<TBigInteger> values{TBigInteger::Zero(),
                                        one,
                                        TBigInteger::Two(),
                                        q.Subtract(one),
                                        q.Subtract(TBigInteger::Two()),
                                        one.ShiftLeft(255),
                                        one.ShiftLeft(256).Subtract(r).Subtract(r), // q - r
                                        r,
                                        r.Subtract(one)};
        std::mt19937_64 rng(256);
        for (int i = 0; i < 24; ++i)
            values.push_back(RandomBelow(rng, q));
        return values;
    }
};

TEST_F(LimbFolding, TheSeamSwitchesOnlyTheLimbsOff) {
    const TBothPaths x = Both(TBigInteger::ValueOf(12345));
    ASSERT_NE(x.limbs->GetFoldReduction(), nullptr) << "secp256k1's field no longer computes on limbs";
    ASSERT_EQ(x.bigIntegers->GetFoldReduction(), nullptr);
    EXPECT_TRUE(x.bigIntegers->GetQ().Equals(q));
    EXPECT_EQ(AsFpElement(x.bigIntegers->Square()->Add(x.limbs)).GetFoldReduction(), nullptr)
        << "a result must stay in the field of the element it was computed from";
}

// Every element operation that reduces, on every pair of the values.
TEST_F(LimbFolding, ElementOperationsAgree) {
    using TBinary = std::function<IECFieldElementPtr(const TElementPtr&, const TElementPtr&)>;
    const std::vector<std::pair<const char*, TBinary>> operations{
        {"x * y", [](const TElementPtr& x, const TElementPtr& y) { return x->Multiply(y); }},
        {"x^2", [](const TElementPtr& x, const TElementPtr&) { return x->Square(); }},
        {"x + y", [](const TElementPtr& x, const TElementPtr& y) { return x->Add(y); }},
        {"x - y", [](const TElementPtr& x, const TElementPtr& y) { return x->Subtract(y); }},
        {"-x", [](const TElementPtr& x, const TElementPtr&) { return x->Negate(); }},
        {"x + 1", [](const TElementPtr& x, const TElementPtr&) { return x->AddOne(); }},
        {"x y - y^2",
         [](const TElementPtr& x, const TElementPtr& y) { return x->MultiplyMinusProduct(y, y, y); }},
        {"x y + x^2",
         [](const TElementPtr& x, const TElementPtr& y) { return x->MultiplyPlusProduct(y, x, x); }},
        {"x^2 - x y", [](const TElementPtr& x, const TElementPtr& y) { return x->SquareMinusProduct(x, y); }},
        {"x^2 + y^2", [](const TElementPtr& x, const TElementPtr& y) { return x->SquarePlusProduct(y, y); }},
    };
    const std::vector<TBigInteger> values = FieldValues();
    for (const TBigInteger& xValue : values) {
        for (const TBigInteger& yValue : values) {
            const TBothPaths x = Both(xValue), y = Both(yValue);
            for (const auto& [what, operation] : operations) {
                const IECFieldElementPtr onLimbs = operation(x.limbs, y.limbs);
                const IECFieldElementPtr onBigIntegers = operation(x.bigIntegers, y.bigIntegers);
                EXPECT_EQ(HexOf(onLimbs->ToBigInteger()), HexOf(onBigIntegers->ToBigInteger()))
                    << what << " with x = " << HexOf(xValue) << ", y = " << HexOf(yValue);
            }
        }
    }
}

// ModReduce and ModMult take values beyond the field: operands up to 2^256 - 1
// (the limbs multiply any four-limb values), products and sums of products of
// the largest of them, values past what the limbs reduce (which both fold on
// big integers), and their negatives.
TEST_F(LimbFolding, ReductionOfWideAndNegativeValuesAgrees) {
    const TBigInteger one = TBigInteger::One();
    const TBigInteger top = one.ShiftLeft(256).Subtract(one);
    const std::vector<TBigInteger> operands{q.Subtract(one),   q,  q.Add(one), one.ShiftLeft(256).Subtract(r),
                                            top.Subtract(one), top};
    std::vector<TBigInteger> wide{TBigInteger::Zero(),
                                  one.ShiftLeft(256),
                                  one.ShiftLeft(256).Add(one),
                                  top.Multiply(top),
                                  top.Multiply(top).ShiftLeft(1),
                                  one.ShiftLeft(512 + 64).Subtract(one),
                                  one.ShiftLeft(600).Add(r),
                                  q.Multiply(q),
                                  q.Multiply(q).Subtract(one)};
    std::mt19937_64 rng(512);
    for (int i = 0; i < 24; ++i)
        wide.push_back(RandomBits(rng, 256 + std::int32_t(rng() % 400)));
    const TBothPaths field = Both(TBigInteger::Zero());
    for (const TBigInteger& x : operands) {
        for (const TBigInteger& y : operands) {
            EXPECT_EQ(HexOf(field.limbs->ModMult(x, y)), HexOf(field.bigIntegers->ModMult(x, y)))
                << "ModMult(" << HexOf(x) << ", " << HexOf(y) << ")";
            wide.push_back(x.Multiply(y));
        }
    }
    for (const TBigInteger& x : wide) {
        for (const TBigInteger& value : {x, x.Negate()}) {
            EXPECT_EQ(HexOf(field.limbs->ModReduce(value)), HexOf(field.bigIntegers->ModReduce(value)))
                << "ModReduce(" << HexOf(value) << ")";
        }
    }
}

} // namespace
} // namespace qn::test
