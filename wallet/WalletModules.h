#pragma once

#include "platform/ModuleSequence.h"

namespace qn {

// Appends the start-up work of the wallet library (the Base58 alphabets, then
// the encoders), after that of the core and the curves it builds on.
void AddWalletModules(TModuleSequence& sequence);

} // namespace qn
