#pragma once

#include "platform/ModuleSequence.h"

namespace qn {

// Appends the start-up work of the elliptic-curve library, in dependency order.
void AddEcModules(TModuleSequence& sequence);

} // namespace qn
