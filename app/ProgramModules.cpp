#include "app/ProgramModules.h"

#include "core/CoreModules.h"
#include "ec/EcModules.h"
#include "wallet/WalletModules.h"

namespace qn {

TModuleSequence ProgramModules() {
    TModuleSequence sequence;
    AddCoreModules(sequence);
    AddEcModules(sequence);
    AddWalletModules(sequence);
    return sequence;
}

} // namespace qn
