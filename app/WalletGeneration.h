#pragma once

#include "app/Wallet.h"

namespace qn {

// The window's generation: a wallet for the coin from a fresh secure random
// generator. Raises when no wallet can be made; it never hands out keys from a
// weaker source.
TWallet GenerateFreshWallet(int coin);

} // namespace qn
