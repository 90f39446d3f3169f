#include "wallet/CoinTable.h"

#include "platform/Exceptions.h"
#include "platform/Format.h"

namespace qn {

namespace {

// The Hollowmark coins carry a second key pair whose compressed public key is
// part of the address. Bitcoin's bytes are its mainnet P2PKH version 0x00 and
// WIF prefix 0x80; Litecoin's are 0x30 and 0xB0.
constexpr TCoin Coins[CoinCount] = {
    {"Bitcoin Hollowmark / XHOLM", u"Bitcoin Hollowmark / XHOLM", 0x00, 0x80, true,
     "https://bitcoin-hollowmark.example/", "Go to the Bitcoin Hollowmark website"},
    {"Hollowmark Coin / HOLM", u"Hollowmark Coin / HOLM", 0x3C, 0xBC, true,
     "https://hollowmark-coin.example/", "Go to the Hollowmark coin website"},
    {"Bitcoin", u"Bitcoin / BTC", 0x00, 0x80, false, "", ""},
    {"Litecoin", u"Litecoin / LTC", 0x30, 0xB0, false, "", ""},
};

} // namespace

const TCoin& Coin(int coin) {
    if (coin < 0 || coin >= CoinCount)
        throw Exception(Format("Unknown coin %d", coin));
    return Coins[coin];
}

} // namespace qn
