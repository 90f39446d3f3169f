#pragma once

#include <cstdint>
#include <string_view>

namespace qn {

// What tells the four coins apart. The index of an entry is the coin's number
// everywhere in the program (the coin list, the wallet, the page).
struct TCoin {
    const char* listName;          // the entry of the window's coin list
    std::u16string_view pageTitle; // the coin's title on the wallet page
    std::uint8_t versionByte;      // first byte of the address
    std::uint8_t keyPrefix;        // first byte of a private key in wallet import form
    bool carriesSecondKey;         // the address embeds public key 2 and the wallet shows key 2
    const char* webSite;           // the coin's own web site; empty when it has none
    const char* webSiteCaption;    // the caption of the window's button that opens webSite
};

constexpr int CoinCount = 4;

// The entry of a coin; an index outside 0..CoinCount-1 raises qn::Exception.
const TCoin& Coin(int coin);

} // namespace qn
