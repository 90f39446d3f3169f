#pragma once

#include "platform/ModuleSequence.h"

namespace qn {

// The start-up sequence of everything a wallet is made with: the core, the
// curves, then the wallet's own modules (the Base58 alphabets, then the
// encoders).
TModuleSequence WalletModules();

} // namespace qn
