/*
 * Builds Base58 alphabets from text, checks them, and maps each character back to its digit. Three
 * shared alphabets are made by CreateAlphabets and released by DestroyAlphabets; the encoders in
 * Base58.cpp are built over them, so the alphabets must exist first.
 */
#include "wallet/Base58Alphabet.h"

#include "core/encoding/TextEncoding.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"

namespace qn {

IBase58AlphabetPtr TBase58Alphabet::FBitcoin, TBase58Alphabet::FSecond, TBase58Alphabet::FThird;

// The text becomes UTF-16, so the checks below count UTF-16 units, not bytes.
TBase58Alphabet::TBase58Alphabet(std::string_view text) : FValue(ToUtf16(text)) {
    if (FValue.empty())
        throw EArgumentNilBaseEncodingException(Format("Base58 alphabets cannot be empty \"%s\"", "text"));
    if (FValue.size() != 58)
        throw EArgumentBaseEncodingException(
            Format("Base58 alphabets need to be 58-characters long \"%s\"", "text"));
    for (std::size_t i = 0; i < FValue.size(); ++i) {
        // emplace returns false when the character is already mapped, so a repeat throws and names
        // the second occurrence; a text repeating position 3 at position 10 fails at i = 10.
        if (!FreverseLookupTable.emplace(FValue[i], std::int32_t(i)).second)
            throw EArgumentBaseEncodingException(
                Format("Base58 alphabets cannot repeat a character \"%s\"", ToUtf8(FValue.substr(i, 1))));
    }
}

std::string TBase58Alphabet::GetValue() const {
    return ToUtf8(FValue);
}

// Decode adds the returned digit into its carry for each character after the leading zeros.
std::int32_t TBase58Alphabet::GetSelf(char16_t c) const {
    const auto found = FreverseLookupTable.find(c);
    if (found == FreverseLookupTable.end())
        throw EInvalidOperationBaseEncodingException(
            Format("invalid character \"%s\"", ToUtf8(std::u16string_view(&c, 1))));
    return found->second;
}

void TBase58Alphabet::CreateAlphabets() {
    FBitcoin =
        std::make_shared<TBase58Alphabet>("123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz");
    FSecond = std::make_shared<TBase58Alphabet>("rpshnaf39wBUDNEGHJKLM4PQRST7VWXYZ2bcdeCg65jkm8oFqi1tuvAxyz");
    FThird = std::make_shared<TBase58Alphabet>("123456789abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ");
}

void TBase58Alphabet::DestroyAlphabets() {
    // Released in the reverse order of creation.
    FThird.reset();
    FSecond.reset();
    FBitcoin.reset();
}

} // namespace qn
