#pragma once

#include <functional>
#include <string>

#include "platform/Wipe.h"

namespace qn {

// One generated paper wallet: the coin it was made for (an index of the coin
// table) and its Base58 texts. key2 is empty for coins whose wallet carries a
// single key pair. The window and the page read the wallet from here, never
// from the coin list.
struct TWallet {
    int coin = 0;
    std::string address;
    std::string key1;
    std::string key2;

    bool operator==(const TWallet&) const = default;
};

// Wipes the wallet's texts in their storage and leaves them empty.
inline void Wipe(TWallet& wallet) noexcept {
    Wipe(wallet.address);
    Wipe(wallet.key1);
    Wipe(wallet.key2);
}

// Makes a new wallet for a coin, or raises. The window calls it for every
// generation; tests hand the window a scripted one.
using TWalletGenerator = std::function<TWallet(int coin)>;

} // namespace qn
