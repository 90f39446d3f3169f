#include "app/ProgramModules.h"
#include "app/ProgramStart.h"

// Runs the program: the modules, the window and its event loop until the
// window closes, or one report of what stopped the start-up.
int main(int argc, char** argv) {
    return qn::RunProgram(argc, argv, qn::ProgramModules(), std::nullopt);
}
