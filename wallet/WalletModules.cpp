/*
 * Orders start-up: core and curve modules, then Base58 alphabets before encoders, because each
 * shared encoder is made over a shared alphabet.
 */
#include "wallet/WalletModules.h"

#include "core/CoreModules.h"
#include "ec/EcModules.h"
#include "wallet/Base58.h"
#include "wallet/Base58Alphabet.h"

namespace qn {

TModuleSequence WalletModules() {
    TModuleSequence sequence;
    AddCoreModules(sequence);
    AddEcModules(sequence);
    sequence.Add({"Base58 alphabets", &TBase58Alphabet::CreateAlphabets, &TBase58Alphabet::DestroyAlphabets});
    sequence.Add({"Base58 encoders", &TBase58::CreateEncoders, &TBase58::DestroyEncoders});
    return sequence;
}

} // namespace qn
