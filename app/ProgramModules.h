#pragma once

#include "platform/ModuleSequence.h"

namespace qn {

// The whole program's start-up sequence: the core, the curves, then the
// wallet's own modules.
TModuleSequence ProgramModules();

} // namespace qn
