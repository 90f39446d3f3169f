#include "app/WalletGeneration.h"

#include "app/CoinTable.h"
#include "platform/Exceptions.h"

namespace qn {

TWallet GenerateFreshWallet(int coin) {
    Coin(coin);
    // Key pairs come only from the secp256k1 key-pair generator over a fresh
    // secure random generator; until the program has both, it makes no wallet.
    throw ENotImplementedCryptoException(
        "No wallet was generated: this build has no secp256k1 key-pair generator yet");
}

} // namespace qn
