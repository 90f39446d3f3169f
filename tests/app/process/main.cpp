#include <gtest/gtest.h>

// Each test makes what it needs itself: the program's start-up with its own
// modules and application object, a private X display, child processes.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
