#include "app/ProgramModules.h"

#include "app/Base58.h"
#include "app/Base58Alphabet.h"
#include "core/CoreModules.h"
#include "ec/EcModules.h"

namespace qn {

TModuleSequence ProgramModules() {
    TModuleSequence sequence;
    AddCoreModules(sequence);
    AddEcModules(sequence);
    // The Base58 alphabets and encoders come last.
    sequence.Add({"Base58 alphabets", &TBase58Alphabet::CreateAlphabets, &TBase58Alphabet::DestroyAlphabets});
    sequence.Add({"Base58 encoders", &TBase58::CreateEncoders, &TBase58::DestroyEncoders});
    return sequence;
}

} // namespace qn
