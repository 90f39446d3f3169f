#include "app/ProgramModules.h"
#include "app/ProgramStart.h"
#include "platform/ProcessHardening.h"

// Protects the process before anything else happens, then runs the program:
// the modules, the window and its event loop until the window closes, or one
// report of what stopped the start-up.
int main(int argc, char** argv) {
    std::optional<qn::TStartupFailure> failure = qn::RunStartupStep("process protection", qn::HardenProcess);
    return qn::RunProgram(argc, argv, qn::ProgramModules(), std::move(failure));
}
