#include "core/bigint/BigInteger.h"

#include <string>
#include <vector>

#include "core/bigint/BigIntegerInternal.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "platform/Utf.h"

namespace qn {

using namespace bigint;

TBigInteger::TBigInteger(const std::string& value) : TBigInteger(value, 10) {}

TBigInteger::TBigInteger(const std::string& str, std::int32_t radix) {
    ParseString(str, radix);
}

namespace {

int DigitValue(char c, bool hex) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hex && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

[[noreturn]] void ThrowNotAnInteger(const std::string& piece, bool hex) {
    throw EConvertError(Format("'%s' is not a valid integer value", (hex ? "$" : "") + piece));
}

// The piece of up to digits characters at byte offset at. Pieces count
// characters, not bytes, so a piece never ends inside a UTF-8 sequence and a
// conversion error quotes a non-ASCII character whole. Only a piece of ASCII
// digits converts, so a piece that is longer in bytes than in characters always
// raises before the next offset is taken.
std::string PieceAt(const std::string& str, std::size_t at, std::size_t digits) {
    return std::string(Utf8Prefix(std::string_view(str).substr(at), digits));
}

// A piece of digits as an unsigned 64-bit number; only digits are accepted
// (no sign, blank or prefix).
std::uint64_t ConvertPiece(const std::string& piece, bool hex) {
    std::uint64_t value = 0;
    for (char c : piece) {
        const int digit = DigitValue(c, hex);
        if (digit < 0)
            ThrowNotAnInteger(piece, hex);
        value = value * (hex ? 16 : 10) + std::uint64_t(digit);
    }
    return value;
}

} // namespace

// Digits of radix 2, 8 or 16 from index on (no leading zero), checked piece by
// piece in reading order as the decimal path checks them, then packed straight
// into words: the value is the same as shifting each piece in, without the
// quadratic cost.
TBigInteger TBigInteger::ParsePowerOfTwoDigits(const std::string& str, std::size_t index,
                                               std::int32_t radix) {
    const bool hex = radix == 16;
    const std::size_t pieceDigits = hex ? 16 : 1;
    std::vector<std::uint8_t> digits;
    digits.reserve(str.size() - index);
    for (std::size_t at = index; at < str.size(); at += pieceDigits) {
        const std::string piece = PieceAt(str, at, pieceDigits);
        const std::uint64_t value = ConvertPiece(piece, hex);
        if (!hex && value >= std::uint64_t(radix))
            throw EFormatCryptoException(Format("Bad Character in radix %d string: %s", radix, piece));
        for (char c : piece)
            digits.push_back(std::uint8_t(DigitValue(c, hex)));
    }
    const unsigned bitsPerDigit = radix == 2 ? 1 : radix == 8 ? 3 : 4;
    TMagnitude mag((digits.size() * bitsPerDigit + 31) / 32);
    std::uint64_t acc = 0;
    unsigned accBits = 0;
    std::size_t word = mag.size();
    for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
        acc |= std::uint64_t(*digit) << accBits;
        accBits += bitsPerDigit;
        if (accBits >= 32) {
            mag[--word] = TWord(acc);
            acc >>= 32;
            accBits -= 32;
        }
    }
    if (word > 0)
        mag[--word] = TWord(acc);
    return TBigInteger(1, std::move(mag), true);
}

// Decimal digits from index on (no leading zero): whole pieces of 19 digits,
// each worth a multiplication by 10^19, then a shorter tail.
TBigInteger TBigInteger::ParseDecimalDigits(const std::string& str, std::size_t index) {
    constexpr std::size_t pieceDigits = 19;
    const TBigInteger radix10E = CreateFromUInt64(10000000000000000000ULL);
    TBigInteger b = Zero();
    for (; index + pieceDigits <= str.size(); index += pieceDigits)
        b = b.Multiply(radix10E).Add(CreateFromUInt64(ConvertPiece(PieceAt(str, index, pieceDigits), false)));
    if (index < str.size()) {
        const std::string tail = str.substr(index);
        const TBigInteger t = CreateFromUInt64(ConvertPiece(tail, false));
        b = b.Fsign == 0 ? t : b.Multiply(Ten().Pow(std::int32_t(tail.size()))).Add(t);
    }
    return b;
}

void TBigInteger::ParseString(const std::string& str, std::int32_t radix) {
    if (str.empty())
        throw EFormatCryptoException("Zero length BigInteger");
    if (radix != 2 && radix != 8 && radix != 10 && radix != 16)
        throw EFormatCryptoException("Only bases 2, 8, 10, or 16 allowed");
    std::int32_t sign = 1;
    std::size_t index = 0;
    if (str[0] == '-') {
        if (str.size() == 1)
            throw EFormatCryptoException("Zero length BigInteger");
        sign = -1;
        index = 1;
    }
    for (; index < str.size(); ++index) {
        if (ConvertPiece(PieceAt(str, index, 1), radix == 16) != 0)
            break;
    }
    FIsInitialized = true;
    if (index >= str.size())
        return; // only zeros: zero whatever the sign said

    TBigInteger b = radix == 10 ? ParseDecimalDigits(str, index) : ParsePowerOfTwoDigits(str, index, radix);
    Fmagnitude = std::move(b.Fmagnitude);
    Fsign = Fmagnitude.empty() ? 0 : sign;
}

namespace {

// Digits of a radix 2^bitsPerDigit (2, 8 or 16) read straight off the words,
// least significant first, without leading zeros.
std::string PowerOfTwoDigits(const TMagnitude& mag, unsigned bitsPerDigit) {
    std::string digits;
    std::uint64_t acc = 0;
    unsigned accBits = 0;
    const TWord digitMask = (1u << bitsPerDigit) - 1;
    for (std::size_t i = mag.size(); i-- > 0;) {
        acc |= std::uint64_t(mag[i]) << accBits;
        for (accBits += 32; accBits >= bitsPerDigit; accBits -= bitsPerDigit, acc >>= bitsPerDigit)
            digits += "0123456789abcdef"[acc & digitMask];
    }
    if (accBits > 0)
        digits += "0123456789abcdef"[acc & digitMask];
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    return {digits.rbegin(), digits.rend()};
}

// Decimal digits by repeated division of a working copy by 10^9 in place:
// each pass yields the next nine digits from the right.
std::string DecimalDigits(const TMagnitude& mag) {
    constexpr TWord groupSize = 1000000000;
    TMagnitude work = mag;
    std::string reversed;
    for (std::size_t start = FirstNonZero(work.data(), 0, work.size()); start < work.size();
         start = FirstNonZero(work.data(), start, work.size())) {
        std::uint64_t rem = 0;
        for (std::size_t i = start; i < work.size(); ++i) {
            const std::uint64_t cur = (rem << 32) | work[i];
            work[i] = TWord(cur / groupSize);
            rem = cur % groupSize;
        }
        const bool last = FirstNonZero(work.data(), start, work.size()) == work.size();
        for (int d = 0; d < 9 && (!last || rem != 0); ++d, rem /= 10)
            reversed += char('0' + rem % 10);
    }
    return reversed.empty() ? "0" : std::string(reversed.rbegin(), reversed.rend());
}

} // namespace

std::string TBigInteger::ToString() const {
    return ToString(10);
}

std::string TBigInteger::ToString(std::int32_t radix) const {
    if (radix != 2 && radix != 8 && radix != 10 && radix != 16)
        throw EFormatCryptoException("Only bases 2, 8, 10, 16 are allowed");
    if (!FIsInitialized && Fmagnitude.empty())
        return "Nil";
    const std::size_t first = FirstNonZero(Fmagnitude.data(), 0, Fmagnitude.size());
    if (Fsign == 0 || first == Fmagnitude.size())
        return "0";
    const std::string sign = Fsign < 0 ? "-" : "";
    switch (radix) {
    case 2:
        return sign + PowerOfTwoDigits(Fmagnitude, 1);
    case 8:
        return sign + PowerOfTwoDigits(Fmagnitude, 3);
    case 16:
        return sign + PowerOfTwoDigits(Fmagnitude, 4);
    default:
        return sign + DecimalDigits(Fmagnitude);
    }
}

} // namespace qn
