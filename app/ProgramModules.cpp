/*
 * Supplies the program's start-up module sequence, which is the wallet's returned unchanged.
 */
#include "app/ProgramModules.h"

#include "wallet/WalletModules.h"

namespace qn {

TModuleSequence ProgramModules() {
    return WalletModules();
}

} // namespace qn
