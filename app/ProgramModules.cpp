#include "app/ProgramModules.h"

#include "core/CoreModules.h"
#include "ec/EcModules.h"

namespace qn {

TModuleSequence ProgramModules() {
    TModuleSequence sequence;
    AddCoreModules(sequence);
    AddEcModules(sequence);
    // The Base58 alphabets and encoders come last.
    return sequence;
}

} // namespace qn
