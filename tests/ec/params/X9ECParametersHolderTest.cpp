/*
 * Exercises the lazy creation in TX9ECParametersHolder through a subclass that counts its
 * CreateParameters calls and can fail the first few. GetParameters creates the set on first
 * demand, keeps it and returns the same pointer afterwards. A creation that throws leaves nothing
 * kept, so the next call tries again. A holder whose creation calls into another holder shows that
 * creation can nest on one thread.
 */
#include <gtest/gtest.h>

#include "core/asn1/Asn1Encodable.h"
#include "core/asn1/DerInteger.h"
#include "ec/params/X9ECParametersHolder.h"
#include "platform/Exceptions.h"
#include "tests/support/ExceptionMessage.h"

namespace qn {
namespace {

// A parameter set that stands for any curve's: only its identity matters here.
class TOpaqueParameters : public TAsn1Encodable, public IX9ECParameters {
  public:
    // Every getter returns a fixed placeholder; the tests compare these objects only by pointer.
    IAsn1ObjectPtr ToAsn1Object() const override { return std::make_shared<TDerInteger>(1); }
    IECCurvePtr GetCurve() const override { return nullptr; }
    IECPointPtr GetG() const override { return nullptr; }
    IX9ECPointPtr GetBaseEntry() const override { return nullptr; }
    IX9CurvePtr GetCurveEntry() const override { return nullptr; }
    TBigInteger GetH() const override { return TBigInteger::One(); }
    TBigInteger GetN() const override { return TBigInteger::One(); }
    IX9FieldIDPtr GetFieldIDEntry() const override { return nullptr; }
    TBytes GetSeed() const override { return {}; }
};

// Counts its creations; the first failures creations raise.
class TCountingHolder : public TX9ECParametersHolder {
  public:
    explicit TCountingHolder(int failures = 0) : FFailures(failures) {}

    IX9ECParametersPtr CreateParameters() override {
        // Every call is counted, failed ones included. With failures = 2, the first two calls
        // throw, and the third call succeeds with Creations at 3.
        ++Creations;
        if (Creations <= FFailures)
            throw EArgumentCryptoException("creation failed");
        return std::make_shared<TOpaqueParameters>();
    }

    // The count is public so that the tests can read it directly.
    int Creations = 0;

  private:
    int FFailures;
};

TEST(X9ECParametersHolder, CreatesTheParametersOnceOnFirstDemand) {
    TCountingHolder holder;
    EXPECT_EQ(holder.Creations, 0);
    const IX9ECParametersPtr first = holder.GetParameters();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(holder.GetParameters(), first);
    EXPECT_EQ(holder.GetParameters(), first);
    EXPECT_EQ(holder.Creations, 1);
}

TEST(X9ECParametersHolder, RetriesAfterAFailedCreation) {
    TCountingHolder holder(2);
    for (int attempt = 1; attempt <= 2; ++attempt)
        EXPECT_EQ(test::MessageOf<EArgumentCryptoException>([&] { holder.GetParameters(); }),
                  "creation failed")
            << "attempt " << attempt;
    const IX9ECParametersPtr created = holder.GetParameters();
    ASSERT_NE(created, nullptr);
    // Two failures plus one success make three creations. The later call returns the kept set
    // without a fourth.
    EXPECT_EQ(holder.Creations, 3);
    EXPECT_EQ(holder.GetParameters(), created);
    EXPECT_EQ(holder.Creations, 3);
}

// One lock for all holders: a holder whose creation asks another holder (the
// same thread takes the lock again) gets both sets.
TEST(X9ECParametersHolder, CreationMayAskAnotherHolder) {
    class TNestingHolder : public TX9ECParametersHolder {
      public:
        // Inner's GetParameters runs while outer's own creation is still in progress.
        IX9ECParametersPtr CreateParameters() override { return Inner.GetParameters(); }
        TCountingHolder Inner;
    } outer;
    // Outer keeps Inner's set as its own. Inner is created once, although it is asked twice: once
    // inside outer's creation and once here.
    EXPECT_EQ(outer.GetParameters(), outer.Inner.GetParameters());
    EXPECT_EQ(outer.Inner.Creations, 1);
}

} // namespace
} // namespace qn
