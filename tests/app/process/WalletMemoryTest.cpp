#include <gtest/gtest.h>

#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/process/MemorySearch.h"
#include "tests/support/ChildProcess.h"

namespace qn {
namespace {

using namespace test;

// One wallet as the probe reported it.
struct TShownWallet {
    std::string address;
    std::string key1;
    std::string key2;
};

std::vector<TShownWallet> ParseWallets(const std::string& output) {
    std::vector<TShownWallet> wallets;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line))
        if (line == "wallet") {
            TShownWallet wallet;
            std::getline(lines, wallet.address);
            std::getline(lines, wallet.key1);
            std::getline(lines, wallet.key2);
            wallets.push_back(wallet);
        }
    return wallets;
}

// Base58 over the Bitcoin alphabet, decoded here rather than by the program:
// the bytes of a wallet import text, from which the test takes the scalar.
std::string Base58Decode(const std::string& text) {
    static const std::string Alphabet = "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";
    std::vector<unsigned> number; // base 256, least significant first
    for (const char c : text) {
        unsigned carry = unsigned(Alphabet.find(c));
        for (unsigned& byte : number) {
            carry += byte * 58;
            byte = carry & 0xFF;
            carry >>= 8;
        }
        for (; carry; carry >>= 8)
            number.push_back(carry & 0xFF);
    }
    std::string bytes;
    for (std::size_t i = 0; i < text.size() && text[i] == '1'; ++i)
        bytes += '\0';
    for (auto byte = number.rbegin(); byte != number.rend(); ++byte)
        bytes += char(*byte);
    return bytes;
}

// The forms in which a private key may sit in memory: its text in UTF-8 and
// UTF-16 (each also by halves, for copies cut short), its Base58 digit values
// (the encoder's buffer), and the 32-byte scalar big-endian (bytes, hashes,
// the random generator's output), as 32-bit words most significant first
// (big-integer words) and little-endian, each also by halves.
void AddKeyForms(std::vector<TPattern>& patterns, const std::string& owner, const std::string& key) {
    if (key.empty())
        return;
    const auto add = [&](const std::string& form, const std::string& bytes) {
        patterns.push_back({owner + " as " + form, bytes});
        patterns.push_back({owner + " as the first half of " + form, bytes.substr(0, bytes.size() / 2)});
        patterns.push_back({owner + " as the second half of " + form, bytes.substr(bytes.size() / 2)});
    };
    std::string utf16, digits;
    for (const char c : key) {
        utf16 += c;
        utf16 += '\0';
        digits += char(std::string("123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz").find(c));
    }
    add("UTF-8 text", key);
    add("UTF-16 text", utf16);
    add("Base58 digits", digits);
    const std::string scalar = Base58Decode(key).substr(1, 32);
    ASSERT_EQ(scalar.size(), 32u) << owner;
    std::string words, littleEndian(scalar.rbegin(), scalar.rend());
    for (std::size_t i = 0; i < 32; i += 4) {
        const std::string word = scalar.substr(i, 4);
        words.append(word.rbegin(), word.rend());
    }
    add("scalar, big-endian", scalar);
    add("scalar, 32-bit words", words);
    add("scalar, little-endian", littleEndian);
}

// After five wallets the probe (the program's window, preview painted each
// time) holds the keys of the wallet on screen and no trace of the four
// before it: not their texts, digits or scalars in any form searched for,
// anywhere in its writable memory, freed memory included. The current
// wallet's key texts must be found: they show that the search sees the heap.
TEST(WalletMemory, AfterFiveWalletsOnlyTheCurrentKeysAreInMemory) {
    if (!BuiltWithTheWipe)
        GTEST_SKIP() << NoWipe;
    TChildProcess probe({QN_WALLET_MEMORY_PROBE}, KeepingFreedMemory({{"QT_QPA_PLATFORM", "offscreen"}}));
    ASSERT_TRUE(probe.WaitForOutput("ready\n", 120s)) << "the probe did not get ready: " << probe.Errors();
    const std::vector<TShownWallet> wallets = ParseWallets(probe.Output());
    ASSERT_EQ(wallets.size(), 5u) << probe.Output().size() << " bytes of output";

    std::vector<TPattern> earlier, current;
    for (std::size_t w = 0; w + 1 < wallets.size(); ++w) {
        AddKeyForms(earlier, "key 1 of wallet " + std::to_string(w + 1), wallets[w].key1);
        AddKeyForms(earlier, "key 2 of wallet " + std::to_string(w + 1), wallets[w].key2);
    }
    ASSERT_FALSE(wallets.back().key2.empty()) << "the last wallet is one of two keys";
    AddKeyForms(current, "key 1 of the current wallet", wallets.back().key1);
    AddKeyForms(current, "key 2 of the current wallet", wallets.back().key2);
    std::vector<TPattern> all = earlier;
    all.insert(all.end(), current.begin(), current.end());

    TMemorySearch search(all);
    const auto found = search.PlacesIn(probe.Pid());
    std::cout << "searched " << search.bytesRead / (1 << 20) << " MiB in " << search.mappings
              << " mappings\n";
    for (const TPattern& pattern : earlier)
        if (found.contains(pattern.name))
            ADD_FAILURE() << pattern.name << " found " << found.at(pattern.name).size()
                          << " time(s), first in " << found.at(pattern.name).front();
    for (const char* form :
         {"key 1 of the current wallet as UTF-8 text", "key 1 of the current wallet as UTF-16 text",
          "key 2 of the current wallet as UTF-16 text"})
        EXPECT_TRUE(found.contains(form)) << form << " not found: the search misses the heap";

    probe.CloseInput();
    const std::optional<TChildEnd> end = probe.Wait(60s);
    ASSERT_TRUE(end) << "the probe did not end";
    EXPECT_TRUE(end->exited && end->status == 0) << end->ToString() << ": " << probe.Errors();
}

// Whatever frees a block of the program's heap, and however large it is, the
// block is wiped as it goes: freed by the C library's free, moved by its
// realloc (either way, and with the room it gave the block to grow into) or
// reallocarray, or released by the C++ library's delete. The toolkit's copies
// of a key go the same ways. The text of each block is found nowhere in the
// probe's memory afterwards, while the text of a block still held is found.
TEST(WalletMemory, EveryBlockIsWipedAsItIsFreed) {
    if (!BuiltWithTheWipe)
        GTEST_SKIP() << NoWipe;
    TChildProcess probe({QN_FREED_BLOCK_PROBE}, KeepingFreedMemory({}));
    ASSERT_TRUE(probe.WaitForOutput("ready\n", 60s)) << "the probe did not get ready: " << probe.Errors();
    std::vector<TPattern> patterns;
    std::string kept;
    std::istringstream lines(probe.Output());
    for (std::string line; std::getline(lines, line) && line != "ready";) {
        const std::string way = line.substr(line.find(' ') + 1);
        if (line.starts_with("kept "))
            kept = way;
        patterns.push_back({way, "a block of the freed block probe, " + way});
    }
    ASSERT_GE(patterns.size(), 9u) << probe.Output();
    ASSERT_FALSE(kept.empty()) << probe.Output();

    const auto found = TMemorySearch(patterns).PlacesIn(probe.Pid());
    for (const TPattern& pattern : patterns)
        if (pattern.name != kept && found.contains(pattern.name))
            ADD_FAILURE() << "the block of \"" << pattern.name << "\" was not wiped: found "
                          << found.at(pattern.name).size() << " time(s), first in "
                          << found.at(pattern.name).front();
    EXPECT_TRUE(found.contains(kept)) << "the block kept was not found: the search misses the heap";

    probe.CloseInput();
    const std::optional<TChildEnd> end = probe.Wait(60s);
    ASSERT_TRUE(end) << "the probe did not end";
    EXPECT_TRUE(end->exited && end->status == 0) << end->ToString() << ": " << probe.Errors();
}

} // namespace
} // namespace qn
