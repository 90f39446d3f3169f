#include <gtest/gtest.h>

#include "tests/support/PrintSystem.h"

// Like every test program, away from the machine's print system.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    qn::test::KeepAwayFromThePrintSystem();
    return RUN_ALL_TESTS();
}
