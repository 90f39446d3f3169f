#include "wallet/WalletModules.h"

#include "wallet/Base58.h"
#include "wallet/Base58Alphabet.h"

namespace qn {

void AddWalletModules(TModuleSequence& sequence) {
    sequence.Add({"Base58 alphabets", &TBase58Alphabet::CreateAlphabets, &TBase58Alphabet::DestroyAlphabets});
    sequence.Add({"Base58 encoders", &TBase58::CreateEncoders, &TBase58::DestroyEncoders});
}

} // namespace qn
