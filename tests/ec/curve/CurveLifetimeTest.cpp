// Points and configured clones refer to their curve without owning it: curves
// made and dropped in a loop leave nothing behind (LeakSanitizer in the
// sanitizer build), and a point that outlives its curve raises instead of
// reaching freed memory (AddressSanitizer).
#include <gtest/gtest.h>

#include "ec/point/ECAlgorithms.h"
#include "platform/Exceptions.h"
#include "tests/ec/TestCurves.h"

namespace qn::test {
namespace {

TEST(CurveLifetime, CurvesAndTheirPointsAreFreedTogether) {
    const TCurveSpec& spec = TestCurve("secp256k1");
    for (int i = 0; i < 50; ++i) {
        std::weak_ptr<IECCurve> watched;
        {
            const TFpCurvePtr curve = CurveOf(spec);
            const IECCurvePtr clone =
                curve->Configure()->SetCoordinateSystem(IECCurve::COORD_JACOBIAN)->CreateCurve();
            watched = clone;
            const IECPointPtr g = BasePoint(clone, spec);
            const IECPointPtr p = g->Multiply(TBigInteger::ValueOf(1000 + i));
            clone->SetPreCompInfo(g, "test", std::make_shared<IPreCompInfo>());
            EXPECT_TRUE(p->IsValid());
        }
        EXPECT_TRUE(watched.expired()) << "a point or record kept its curve alive";
    }
}

TEST(CurveLifetime, PointThatOutlivesItsCurveRaises) {
    const TCurveSpec& spec = TestCurve("P-256");
    IECPointPtr orphan, orphanInfinity;
    {
        const TFpCurvePtr curve = CurveOf(spec);
        orphan = BasePoint(curve, spec)->Twice();
        orphanInfinity = curve->GetInfinity();
    }
    EXPECT_THROW(orphan->GetCurve(), EInvalidOperationCryptoException);
    EXPECT_THROW(orphan->Twice(), EInvalidOperationCryptoException);
    EXPECT_THROW(orphan->Normalize(), EInvalidOperationCryptoException);
    EXPECT_THROW(orphan->GetEncoded(true), EInvalidOperationCryptoException);
    EXPECT_THROW(orphanInfinity->Equals(orphan), EInvalidOperationCryptoException);
}

} // namespace
} // namespace qn::test
