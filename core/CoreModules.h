#pragma once

#include "platform/ModuleSequence.h"

namespace qn {

// Appends the start-up work of the cryptographic core, in dependency order.
void AddCoreModules(TModuleSequence& sequence);

} // namespace qn
