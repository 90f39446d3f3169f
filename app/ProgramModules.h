#pragma once

#include "platform/ModuleSequence.h"

namespace qn {

// The whole program's start-up sequence: the wallet's (the core, the curves,
// then the wallet's own modules); the window has none of its own.
TModuleSequence ProgramModules();

} // namespace qn
