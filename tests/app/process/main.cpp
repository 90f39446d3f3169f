#include <gtest/gtest.h>

#include <cstring>

#include "FileChooserChild.h"

// Each test makes what it needs itself: the program's start-up with its own
// modules and application object, a private X display, child processes. The
// same program is the child of the home-folder test when started with its
// argument.
int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], qn::FileChooserChildArgument) == 0)
        return qn::RunFileChooserChild(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
