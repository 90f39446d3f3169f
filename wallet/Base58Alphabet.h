#pragma once

#include <unordered_map>

#include "wallet/IBase58Alphabet.h"

namespace qn {

// Invariant: FValue has exactly 58 distinct characters and
// FreverseLookupTable maps each of them to its position.
class TBase58Alphabet : public IBase58Alphabet {
  public:
    // Raises EArgumentNilBaseEncodingException for an empty text and
    // EArgumentBaseEncodingException for a text that is not 58 characters long
    // or repeats a character (that would make decoding ambiguous).
    explicit TBase58Alphabet(std::string_view text);

    std::string GetValue() const override;
    std::int32_t GetSelf(char16_t c) const override;

    // The shared alphabets, made at start-up and released at exit.
    static void CreateAlphabets();
    static void DestroyAlphabets();
    static IBase58AlphabetPtr Bitcoin() { return FBitcoin; }
    static IBase58AlphabetPtr Second() { return FSecond; }
    static IBase58AlphabetPtr Third() { return FThird; }

  private:
    std::unordered_map<char16_t, std::int32_t> FreverseLookupTable;
    std::u16string FValue;

    static IBase58AlphabetPtr FBitcoin, FSecond, FThird;
};

} // namespace qn
