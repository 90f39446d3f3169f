#include "app/ProgramModules.h"

// Until the main window exists the program only runs its start-up and
// shut-down sequence and exits.
int main() {
    auto modules = qn::ProgramModules();
    qn::TModuleScope scope(modules);
    return 0;
}
