// The sanitizer build is the checked build: the program's assertions run in it.
#include <gtest/gtest.h>

#include <cassert>

namespace qn {
namespace {

TEST(CheckedBuild, AssertionsRunUnderTheSanitizers) {
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_DEATH(assert(false && "assertions are on"), "assertions are on");
#else
    GTEST_SKIP() << "assertions run in the sanitizer build";
#endif
}

} // namespace
} // namespace qn
