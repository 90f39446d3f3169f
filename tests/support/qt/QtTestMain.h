#pragma once

#include <gtest/gtest.h>

#include <QtGlobal>

#include <functional>

#include "tests/support/MemoryFolder.h"
#include "tests/support/PrintSystem.h"

namespace qn::test {

// Tests run headless: on the offscreen platform unless QT_QPA_PLATFORM names
// another one, also when test discovery runs a test program outside CTest's
// environment.
inline void UseHeadlessPlatform() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The main of a test program that needs a Qt application object (fonts,
// images, printers, windows): reads the test flags, makes the application
// object of class TApplication on the headless platform and returns what run
// returns, run being called while the object exists. argc and argv are
// main's own; the application object keeps a reference to argc.
template <class TApplication> int RunQtTestProgram(int& argc, char** argv, const std::function<int()>& run) {
    testing::InitGoogleTest(&argc, argv);
    UseHeadlessPlatform();
    TApplication application(argc, argv);
    return run();
}

// The same, running every test in a process with a private runtime folder,
// kept away from the machine's print system.
template <class TApplication> int RunQtTestProgram(int& argc, char** argv) {
    UsePrivateRuntimeFolder();
    KeepAwayFromThePrintSystem();
    return RunQtTestProgram<TApplication>(argc, argv, [] { return RUN_ALL_TESTS(); });
}

} // namespace qn::test
