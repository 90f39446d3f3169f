#include <gtest/gtest.h>

#include <cstring>

#include "FileChooserChild.h"
#include "PropertiesChild.h"
#include "StatusLineChild.h"
#include "tests/support/MemoryFolder.h"
#include "tests/support/PrintSystem.h"

// Each test makes what it needs itself: the program's start-up with its own
// modules and application object, a private X display, child processes; the
// process has a private runtime folder of its own and is kept away from the
// machine's print system, and so is the program it starts (its children
// inherit both). The same program is the child of the home-folder test when
// started with its argument, and so are the children of the Properties test and
// the status line test.
int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], qn::FileChooserChildArgument) == 0)
        return qn::RunFileChooserChild(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], qn::PropertiesChildArgument) == 0)
        return qn::RunPropertiesChild(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], qn::StatusLineChildArgument) == 0)
        return qn::RunStatusLineChild(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    qn::test::UsePrivateRuntimeFolder();
    qn::test::KeepAwayFromThePrintSystem();
    return RUN_ALL_TESTS();
}
