/*
 * Checks that TModuleSequence runs each module's initialiser in order and its finaliser in
 * reverse, that TModuleScope does both around a block, that TCriticalSection is reentrant, and
 * that the clock counts dates in days.
 */
#include <gtest/gtest.h>

#include <future>

#include "platform/Clock.h"
#include "platform/CriticalSection.h"
#include "platform/ModuleSequence.h"

namespace qn {
namespace {

TEST(ModuleSequence, InitialisesInOrderAndFinalisesInReverse) {
    std::string trace;
    TModuleSequence sequence;
    for (const char* name : {"a", "b", "c"})
        sequence.Add({name, [&trace, name] { trace += std::string("+") + name; },
                      [&trace, name] { trace += std::string("-") + name; }});
    {
        TModuleScope scope(sequence);
        EXPECT_EQ(trace, "+a+b+c");
    }
    // Leaving the scope runs the finalisers, the last one added first.
    EXPECT_EQ(trace, "+a+b+c-c-b-a");
}

TEST(ModuleSequence, FinalisesOnlyWhatWasInitialised) {
    std::string trace;
    TModuleSequence sequence;
    sequence.Add({"a", [&] { trace += "+a"; }, [&] { trace += "-a"; }});
    sequence.Add({"b", [] { throw std::runtime_error("b failed"); }, [&] { trace += "-b"; }});
    // b's initialiser throws after a's has run, so the later Finalize runs a's finaliser and skips
    // b's.
    EXPECT_THROW(sequence.Initialize(), std::runtime_error);
    sequence.Finalize();
    EXPECT_EQ(trace, "+a-a");
}

TEST(CriticalSection, IsReentrantAndExcludesOtherThreads) {
    TCriticalSection section;
    std::future<bool> other;
    {
        TCriticalSection::TScope outer(section);
        TCriticalSection::TScope inner(section); // a plain mutex would deadlock here
        other = std::async(std::launch::async, [&] {
            TCriticalSection::TScope scope(section);
            return true;
        });
        // A timeout after 50 ms shows the other thread is still waiting on the lock this thread
        // holds twice.
        EXPECT_EQ(other.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout)
            << "another thread entered while the lock was held";
    }
    ASSERT_EQ(other.wait_for(std::chrono::seconds(5)), std::future_status::ready)
        << "the lock was not released when both scopes ended";
    EXPECT_TRUE(other.get());
}

TEST(Clock, MeasuresWholeMillisecondsBetweenDates) {
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2.0);
    EXPECT_EQ(EncodeDate(1, 1, 1), -693593.0);
    EXPECT_EQ(MilliSecondsBetween(EncodeDate(2000, 1, 2), EncodeDate(2000, 1, 1)), 86400000);
    // The order of the two dates does not matter: the span comes back positive.
    EXPECT_EQ(MilliSecondsBetween(EncodeDate(2000, 1, 1), EncodeDate(2000, 1, 2)), 86400000);
    // Each whole day adds 1.0 to a TDateTime, so 0.5 is half a day: 12 * 3600 * 1000 = 43200000
    // ms.
    EXPECT_EQ(MilliSecondsBetween(EncodeDate(2000, 1, 1) + 0.5, EncodeDate(2000, 1, 1)), 43200000);
    const TDateTime now = Now();
    EXPECT_GT(now, EncodeDate(2020, 1, 1));
    EXPECT_LT(now, EncodeDate(2200, 1, 1));
}

} // namespace
} // namespace qn
