// Points of secp256k1's field (LimbFieldCurves) double and add on the stack
// limbs of its TFoldReduction: TimesPow2 in every coordinate system, TwicePlus
// of a normalized point in the Jacobian-modified one. Here every operation
// runs twice: on those points, and on their twins whose coordinates lie in the
// same field without limb arithmetic (TFpFieldElement::WithoutLimbArithmetic),
// so that the twins take the element path and fold on big integers. The same
// formulas on the same values must give the same raw coordinates, not merely
// the same affine point.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "ec/field/FpFieldElement.h"
#include "ec/point/ECAlgorithms.h"
#include "platform/Format.h"
#include "tests/ec/TestCurves.h"
#include "tests/ec/field/FieldTestSupport.h"

namespace qn::test {
namespace {

const TFpFieldElement& AsFpElement(const IECFieldElementPtr& element) {
    return dynamic_cast<const TFpFieldElement&>(*element);
}

// x in the same field without its limb arithmetic; null stays null.
IECFieldElementPtr WithoutLimbs(const IECFieldElementPtr& x) {
    if (!x)
        return nullptr;
    const TBigInteger q = AsFpElement(x).GetQ();
    return TFpFieldElement::WithoutLimbArithmetic(q, TFpFieldElement::CalculateResidue(q), x->ToBigInteger());
}

// The same point of the same curve, every coordinate without limb arithmetic.
IECPointPtr WithoutLimbs(const IECPointPtr& p) {
    const auto zs = std::make_shared<TZCoords>();
    for (const IECFieldElementPtr& z : *p->GetRawZCoords())
        zs->push_back(WithoutLimbs(z));
    return p->GetCurve()->CreateRawPoint(WithoutLimbs(p->GetRawX()), WithoutLimbs(p->GetRawY()), zs,
                                         p->GetIsCompressed());
}

bool ComputesOnLimbs(const IECPointPtr& p) {
    return AsFpElement(p->GetRawX()).GetFoldReduction() != nullptr;
}

// x, y and the z-coordinates as held, in hexadecimal; "-" for a W that has not
// been computed yet.
std::string RawText(const IECPointPtr& p) {
    if (p->GetIsInfinity())
        return "INF";
    std::string text = p->GetRawX()->ToString() + "," + p->GetRawY()->ToString();
    for (const IECFieldElementPtr& z : *p->GetRawZCoords()) {
        text += ',';
        text += z ? z->ToString() : "-";
    }
    return text;
}

using TOperation = std::function<IECPointPtr(const IECPointPtr& p, const IECPointPtr& b)>;

// Where an operation computes on the limbs of secp256k1's field.
enum class TLimbPath { None, EverySystem, JacobianModified };

struct TPointOperation {
    const char* what;
    TOperation operation;
    TLimbPath limbPath;
};

TEST(LimbPointArithmetic, AgreesWithElementsThatFoldOnBigIntegers) {
    const std::vector<TPointOperation> operations{
        {"TimesPow2(2)", [](const IECPointPtr& p, const IECPointPtr&) { return p->TimesPow2(2); },
         TLimbPath::EverySystem},
        {"TimesPow2(52)", [](const IECPointPtr& p, const IECPointPtr&) { return p->TimesPow2(52); },
         TLimbPath::EverySystem},
        {"TwicePlus(b)", [](const IECPointPtr& p, const IECPointPtr& b) { return p->TwicePlus(b); },
         TLimbPath::JacobianModified},
        // 2p + 2p and 2p - 2p: the special sums, which the limbs leave to the elements.
        {"TwicePlus(2p)",
         [](const IECPointPtr& p, const IECPointPtr&) { return p->TwicePlus(p->Twice()->Normalize()); },
         TLimbPath::None},
        {"TwicePlus(-2p)",
         [](const IECPointPtr& p, const IECPointPtr&) {
             return p->TwicePlus(p->Twice()->Normalize()->Negate());
         },
         TLimbPath::None},
        // On elements both: each element operation on limbs or on big integers.
        {"ThreeTimes", [](const IECPointPtr& p, const IECPointPtr&) { return p->ThreeTimes(); },
         TLimbPath::None},
        {"Twice", [](const IECPointPtr& p, const IECPointPtr&) { return p->Twice(); }, TLimbPath::None},
        {"Add(b)", [](const IECPointPtr& p, const IECPointPtr& b) { return p->Add(b); }, TLimbPath::None},
    };
    std::mt19937_64 rng(52);
    for (const auto& [curve, g] : LimbFieldCurves()) {
        const std::int32_t coord = curve->GetCoordinateSystem();
        const IECPointPtr b = TECAlgorithms::ReferenceMultiply(g, TBigInteger::ValueOf(11))->Normalize();
        // Operands with Z = 1 and with Z != 1, and random multiples.
        std::vector<IECPointPtr> starts{g, g->Twice()->Add(g)};
        for (int i = 0; i < 2; ++i)
            starts.push_back(TECAlgorithms::ReferenceMultiply(g, RandomBits(rng, 256)));
        for (const IECPointPtr& start : starts) {
            const IECPointPtr twin = WithoutLimbs(start), bTwin = WithoutLimbs(b);
            ASSERT_TRUE(ComputesOnLimbs(start));
            ASSERT_FALSE(ComputesOnLimbs(twin));
            for (const auto& [what, operation, limbPath] : operations) {
                const std::string where = Format("a=%s coord %d %s of %s", curve->GetA()->ToString().c_str(),
                                                 coord, what, RawText(start).c_str());
                const IECPointPtr onLimbs = operation(start, b), onElements = operation(twin, bTwin);
                EXPECT_EQ(RawText(onLimbs), RawText(onElements)) << where;
                const bool limbs =
                    limbPath == TLimbPath::EverySystem ||
                    (limbPath == TLimbPath::JacobianModified && coord == IECCurve::COORD_JACOBIAN_MODIFIED);
                if (limbs && !onElements->GetIsInfinity()) {
                    EXPECT_FALSE(ComputesOnLimbs(onElements)) << where << ": the twin took the limbs";
                }
            }
        }
    }
}

} // namespace
} // namespace qn::test
