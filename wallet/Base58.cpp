#include "wallet/Base58.h"

#include "core/encoding/PointerUtils.h"
#include "core/encoding/TextEncoding.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "platform/Wipe.h"
#include "wallet/Base58Alphabet.h"

namespace qn {

IBase58Ptr TBase58::FBitcoin, TBase58::FSecond, TBase58::FThird;

TBase58::TBase58(IBase58AlphabetPtr alphabet) : Falphabet(std::move(alphabet)) {
    if (!Falphabet)
        throw EArgumentNilBaseEncodingException(Format("Alphabet Instance cannot be Nil \"%s\"", "alphabet"));
}

std::string TBase58::Encode(const TBytes& bytes) const {
    if (bytes.empty())
        return {};
    const std::u16string alphabet = ToUtf16(Falphabet->GetValue());
    const std::uint8_t* input = bytes.data();
    const std::uint8_t* end = TPointerUtils::Offset(input, std::int32_t(bytes.size()));
    std::size_t zeros = 0;
    for (; input < end && *input == 0; ++input)
        ++zeros;
    if (input == end)
        return ToUtf8(std::u16string(zeros, alphabet[0]));

    // Base 58 digits of the number, most significant first. 138/100 exceeds
    // log 256 / log 58 (about 1.366), so the buffer holds the whole number.
    // The digits and the text are the key itself when a private key is
    // encoded: both are made at their final size, so that no partial copy is
    // left behind by growing, and wiped once the result exists.
    TBytes digits(bytes.size() * 138 / 100 + 1, 0);
    std::size_t used = 0;
    for (; input < end; ++input) {
        std::uint32_t carry = *input;
        std::size_t touched = 0;
        for (std::size_t p = digits.size(); (carry != 0 || touched < used) && p > 0; --p, ++touched) {
            carry += 256u * digits[p - 1];
            digits[p - 1] = std::uint8_t(carry % 58);
            carry /= 58;
        }
        used = touched;
    }

    std::size_t first = 0;
    while (first < digits.size() && digits[first] == 0)
        ++first;
    std::u16string text;
    text.reserve(zeros + digits.size() - first);
    text.assign(zeros, alphabet[0]);
    for (std::size_t i = first; i < digits.size(); ++i)
        text += alphabet[digits[i]];
    std::string encoded = ToUtf8(text);
    Wipe(digits);
    Wipe(text);
    return encoded;
}

TBytes TBase58::Decode(std::string_view text) const {
    const std::u16string characters = ToUtf16(text);
    if (characters.empty())
        return {};
    const char16_t zeroDigit = ToUtf16(Falphabet->GetValue())[0];
    const char16_t* input = characters.data();
    const char16_t* end = TPointerUtils::Offset(input, std::int32_t(characters.size()));
    std::size_t zeros = 0;
    for (; input < end && *input == zeroDigit; ++input)
        ++zeros;
    if (input == end)
        return TBytes(zeros, 0);

    // Base 256 bytes of the number, most significant first. 733/1000 exceeds
    // log 58 / log 256 (about 0.732).
    TBytes number(characters.size() * 733 / 1000 + 1, 0);
    for (; input < end; ++input) {
        std::uint32_t carry = std::uint32_t(Falphabet->GetSelf(*input));
        for (std::size_t p = number.size(); p > 0; --p) {
            carry += 58u * number[p - 1];
            number[p - 1] = std::uint8_t(carry);
            carry >>= 8;
        }
    }

    std::size_t first = 0;
    while (first + 1 < number.size() && number[first] == 0)
        ++first;
    TBytes bytes(zeros, 0);
    bytes.insert(bytes.end(), number.begin() + std::ptrdiff_t(first), number.end());
    return bytes;
}

void TBase58::CreateEncoders() {
    FBitcoin = std::make_shared<TBase58>(TBase58Alphabet::Bitcoin());
    FSecond = std::make_shared<TBase58>(TBase58Alphabet::Second());
    FThird = std::make_shared<TBase58>(TBase58Alphabet::Third());
}

void TBase58::DestroyEncoders() {
    FThird.reset();
    FSecond.reset();
    FBitcoin.reset();
}

} // namespace qn
