/*
 * Tests TRandom as a seeded, deterministic generator: the known outputs for seed 0, independence
 * between instances, how seeds are handled by sign, how many steps each kind of draw consumes, and
 * which arguments are refused with which messages. Step counts are checked by advancing a
 * reference generator with the same seed through plain Next calls and comparing the next value. A
 * last test checks the range and resolution of TTimes ticks.
 */
#include <gtest/gtest.h>

#include "core/random/Random.h"
#include "core/random/Times.h"
#include "platform/Exceptions.h"

namespace qn {
namespace {

// Collects count successive Next() values, and an empty vector when count is 0.
std::vector<std::int32_t> Draws(TRandom& random, int count) {
    std::vector<std::int32_t> values;
    for (int i = 0; i < count; ++i)
        values.push_back(random.Next());
    return values;
}

TEST(Random, SeedZeroGivesTheKnownSequence) {
    TRandom random(0);
    EXPECT_EQ(Draws(random, 5),
              (std::vector<std::int32_t>{1559595546, 1755192844, 1649316166, 1198642031, 442452829}));
}

TEST(Random, SeedZeroGivesTheKnownDoubleAndBytes) {
    TRandom forDouble(0);
    EXPECT_NEAR(forDouble.NextDouble(), 0.7262432699679598, 1e-16);

    TRandom forBytes(0);
    TBytes bytes(4);
    forBytes.NextBytes(bytes);
    EXPECT_EQ(bytes, (TBytes{26, 12, 70, 111})); // four steps, low eight bits each
    EXPECT_EQ(forBytes.Next(), 442452829) << "NextBytes(4) must consume exactly four steps";
}

TEST(Random, SameSeedSameSequenceWhateverIsCreatedBetween) {
    TRandom first(12345);
    const auto head = Draws(first, 3);
    TRandom between(999); // must not disturb the first generator
    const auto tail = Draws(first, 3);

    TRandom again(12345);
    EXPECT_EQ(Draws(again, 3), head);
    EXPECT_EQ(Draws(again, 3), tail);
}

// Equal first ten draws for seeds 5 and -5 show that only the seed's magnitude reaches the
// sequence.
TEST(Random, SeedEntersThroughItsAbsoluteValue) {
    TRandom positive(5), negative(-5);
    EXPECT_EQ(Draws(positive, 10), Draws(negative, 10));
}

// INT32_MIN has no positive int32 counterpart, so the test only requires that it constructs,
// repeats its draws and keeps them in 0..2147483646.
TEST(Random, MostNegativeSeedIsAcceptedAndDeterministic) {
    TRandom a(INT32_MIN), b(INT32_MIN);
    const auto values = Draws(a, 20);
    EXPECT_EQ(values, Draws(b, 20));
    for (auto v : values) {
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 2147483646);
    }
}

// Next(0), Next(1) and Next(7, 7) each still advance one step, so afterwards random must match a
// reference that was advanced three times.
TEST(Random, BoundedDrawsConsumeOneStepAndStayInRange) {
    TRandom random(0), reference(0);
    EXPECT_EQ(random.Next(0), 0);
    EXPECT_EQ(random.Next(1), 0);
    EXPECT_EQ(random.Next(7, 7), 7);
    reference.Next();
    reference.Next();
    reference.Next();
    EXPECT_EQ(random.Next(), reference.Next());

    TRandom bounded(42);
    for (int i = 0; i < 1000; ++i) {
        const auto v = bounded.Next(-10, 10);
        EXPECT_GE(v, -10);
        EXPECT_LT(v, 10);
        const auto w = bounded.Next(100);
        EXPECT_GE(w, 0);
        EXPECT_LT(w, 100);
    }
}

// A span from INT32_MIN to INT32_MAX is wider than one step's 0..2147483646, so each such call
// takes two steps, matched by two reference draws per loop.
TEST(Random, WideRangeTakesTwoStepsAndCoversNegatives) {
    TRandom random(0), reference(0);
    bool sawNegative = false, sawPositive = false;
    for (int i = 0; i < 200; ++i) {
        const auto v = random.Next(INT32_MIN, INT32_MAX);
        sawNegative |= v < 0;
        sawPositive |= v > 0;
        reference.Next();
        reference.Next();
    }
    EXPECT_TRUE(sawNegative);
    EXPECT_TRUE(sawPositive);
    EXPECT_EQ(random.Next(), reference.Next());
}

// Each case must throw one of the two caught classes with its exact message. Afterwards random
// still yields the first seed-0 value, which shows that no step was taken.
TEST(Random, RefusedCallsRaiseAndDrawNothing) {
    TRandom random(0);
    TBytes empty;
    const struct {
        std::function<void()> call;
        std::string message;
    } cases[] = {
        {[&] { random.Next(-1); }, "maxValue Must be Positive"},
        {[&] { random.Next(8, 7); }, "minValue Cannot be Greater Than maxValue"},
        {[&] { random.NextBytes(empty); }, "Buffer Cannot be Nil"},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << "no exception for " << c.message;
        } catch (const EArgumentOutOfRangeCryptoException& e) {
            EXPECT_EQ(e.Message(), c.message);
        } catch (const EArgumentNilCryptoException& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
    EXPECT_EQ(random.Next(), 1559595546) << "a refused call must not consume a step";
}

TEST(Random, NextDoubleStaysBelowOne) {
    TRandom random(7);
    for (int i = 0; i < 10000; ++i) {
        const double v = random.NextDouble();
        ASSERT_GE(v, 0.0);
        ASSERT_LT(v, 1.0);
    }
    // The largest step value, 2147483646, divided by 2147483647 still rounds below 1 as a double.
    EXPECT_LT(double(2147483646.0L / 2147483647.0L), 1.0);
}

// A tick is 100 ns, so 10000 ticks make one millisecond.
TEST(Times, TicksAreNonNegativeAndCountFromYearOne) {
    const std::int64_t ticks = TTimes::CurrentTicks();
    EXPECT_GE(ticks, 0);
    // 2020-01-01 is 637134336000000000 ticks after 0001-01-01.
    EXPECT_GT(ticks, 637134336000000000);
    EXPECT_EQ(ticks % 10000, 0) << "resolution is one millisecond";
}

} // namespace
} // namespace qn
