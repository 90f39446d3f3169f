/*
 * Computes quotient, remainder, modulus and shifts of TBigInteger on big-endian word arrays.
 * Divide, Remainder and DivideAndRemainder reject a zero divisor and take shortcuts for a zero
 * receiver, for a power-of-two divisor (a shift and LowBits) and, in Remainder, for a small
 * one-word divisor. Otherwise they copy the receiver's magnitude and run DivideInPlace, which
 * leaves the remainder in that copy and can also fill a quotient array. Quotients take the product
 * of the signs and remainders take the receiver's sign; Mod lifts a negative remainder into 0 .. m
 * - 1. Shifts move the magnitude's words and bits and keep the sign.
 */
#include "core/bigint/BigInteger.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <memory>

#include "core/bigint/BigIntegerInternal.h"
#include "platform/Exceptions.h"

namespace qn {

using namespace bigint;

namespace {

// mag times 2^n as a new array (leading word dropped when it would be zero).
TMagnitude ShiftLeftMagnitude(const TMagnitude& mag, std::int64_t n) {
    // n splits into whole words, appended as zero words at the end, and a bit shift within words;
    // a nonzero spill out of the top word adds one word in front. mag must not be empty. Example:
    // {0x80000001} shifted by 1 gives {1, 2}.
    const std::size_t nInts = std::size_t(n >> 5);
    const unsigned nBits = unsigned(n & 31);
    const std::size_t magLen = mag.size();
    if (nBits == 0) {
        TMagnitude result(magLen + nInts);
        std::copy_n(mag.data(), magLen, result.data());
        return result;
    }
    const unsigned nBits2 = 32 - nBits;
    const TWord highBits = mag[0] >> nBits2;
    const std::size_t offset = highBits != 0 ? 1 : 0;
    TMagnitude result(magLen + nInts + offset);
    if (highBits != 0)
        result[0] = highBits;
    for (std::size_t j = 0; j + 1 < magLen; ++j)
        result[offset + j] = (mag[j] << nBits) | (mag[j + 1] >> nBits2);
    result[offset + magLen - 1] = mag[magLen - 1] << nBits;
    return result;
}

// Scratch words for one division: on the stack for the common sizes.
class TScratch {
  public:
    // Requests of up to 72 words use the inline array and larger ones go to the heap; the pointer
    // from Get is valid only while this object lives.
    explicit TScratch(std::size_t length) {
        if (length > FLocal.size()) {
            FHeap = std::make_unique<TWord[]>(length);
            FWords = FHeap.get();
        }
    }
    TWord* Get() { return FWords; }

  private:
    std::array<TWord, 72> FLocal{};
    std::unique_ptr<TWord[]> FHeap;
    TWord* FWords = FLocal.data();
};

// Long division of x by y (Knuth, TAOCP vol. 2, 4.3.1, algorithm D). y has no
// leading zero word. Afterwards x holds the remainder (same length, leading
// zero words) and, when q is given (xLen words, zero-filled), q the quotient.
void DivideInPlace(TWord* x, std::size_t xLen, const TWord* y, std::size_t n, TWord* q) {
    assert(n > 0 && y[0] != 0);
    // x may start with zero words, and xs is its first significant one. If x is already below y, x
    // is its own remainder and q stays all zeros.
    const std::size_t xs = FirstNonZero(x, 0, xLen);
    if (CompareMagnitudes(xs, x, xLen, 0, y, n) < 0)
        return;
    const std::size_t m = xLen - xs;
    // A one-word divisor needs no normalization. Each step divides the 64-bit pair (rem, word),
    // writes the quotient digit at the same index as the dividend word and clears that word; the
    // final remainder goes into the last word of x.
    if (n == 1) {
        std::uint64_t rem = 0;
        for (std::size_t i = xs; i < xLen; ++i) {
            const std::uint64_t cur = (rem << 32) | x[i];
            if (q)
                q[i] = TWord(cur / y[0]);
            rem = cur % y[0];
            x[i] = 0;
        }
        x[xLen - 1] = TWord(rem);
        return;
    }
    // Little-endian working copies, both shifted left so that the divisor's
    // top bit is set; then each quotient digit estimate is off by at most 2.
    const unsigned s = unsigned(std::countl_zero(y[0]));
    // un gets m + 1 words, one more than the significant part of x, for the bits shifted out of
    // its top; vn follows it with n words.
    TScratch scratch(m + 1 + n);
    TWord* un = scratch.Get();
    TWord* vn = un + m + 1;
    // The accessors widen to 64 bits, so a shift by 32 - s with s = 0 gives 0 instead of being
    // undefined on a 32-bit word.
    auto yAt = [&](std::size_t i) -> std::uint64_t { return y[n - 1 - i]; };
    auto xAt = [&](std::size_t i) -> std::uint64_t { return x[xLen - 1 - i]; };
    for (std::size_t i = n - 1; i > 0; --i)
        vn[i] = TWord((yAt(i) << s) | (yAt(i - 1) >> (32 - s)));
    vn[0] = TWord(yAt(0) << s);
    un[m] = TWord(xAt(m - 1) >> (32 - s));
    for (std::size_t i = m - 1; i > 0; --i)
        un[i] = TWord((xAt(i) << s) | (xAt(i - 1) >> (32 - s)));
    un[0] = TWord(xAt(0) << s);

    constexpr std::uint64_t b = std::uint64_t(1) << 32;
    // One quotient digit per position j, from m - n down to 0, each dividing the window un[j .. j
    // + n] by vn.
    for (std::size_t j = m - n + 1; j-- > 0;) {
        const std::uint64_t top = (std::uint64_t(un[j + n]) << 32) | un[j + n - 1];
        // qhat is the top two words over the top divisor word; the loop lowers it while it exceeds
        // one word or the second divisor word shows it too large. n >= 2 here, so vn[n - 2]
        // exists. Once rhat reaches 2^32 the condition can no longer hold, and shifting rhat would
        // overflow.
        std::uint64_t qhat = top / vn[n - 1];
        std::uint64_t rhat = top - qhat * vn[n - 1];
        while (qhat >= b || qhat * vn[n - 2] > ((rhat << 32) | un[j + n - 2])) {
            --qhat;
            rhat += vn[n - 1];
            if (rhat >= b)
                break;
        }
        // Multiply and subtract qhat times the divisor.
        std::int64_t k = 0, t;
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint64_t p = qhat * vn[i];
            t = std::int64_t(un[i + j]) - k - std::int64_t(p & WordMask);
            un[i + j] = TWord(t);
            // t >> 32 is -1 when the subtraction borrowed, so k carries the high product word plus
            // that borrow into the next word.
            k = std::int64_t(p >> 32) - (t >> 32);
        }
        t = std::int64_t(un[j + n]) - k;
        un[j + n] = TWord(t);
        if (t < 0) { // the estimate was one too large: add the divisor back
            --qhat;
            std::uint64_t carry = 0;
            for (std::size_t i = 0; i < n; ++i) {
                carry += std::uint64_t(un[i + j]) + vn[i];
                un[i + j] = TWord(carry);
                carry >>= 32;
            }
            un[j + n] += TWord(carry);
        }
        if (q)
            q[xLen - 1 - j] = TWord(qhat);
    }
    // The remainder is the low n words of un shifted back right by s; the significant words of x
    // are cleared first so that only the remainder is left.
    std::fill(x + xs, x + xLen, TWord(0));
    for (std::size_t i = 0; i < n; ++i)
        x[xLen - 1 - i] =
            TWord((std::uint64_t(un[i]) >> s) | ((std::uint64_t(un[i + 1]) << (32 - s)) & WordMask));
}

void CheckDivisor(const TBigInteger& divisor) {
    if (divisor.GetSignValue() == 0)
        throw EArithmeticCryptoException("Division by Zero Error");
}

} // namespace

// --- Division -----------------------------------------------------------------

TBigInteger TBigInteger::LowBits(std::int32_t k) const {
    if (k < 1)
        return TBigInteger(Fsign, TMagnitude(), false);
    // w is the number of trailing words that cover k bits, capped at the magnitude's length, and
    // the top kept word is masked to the leftover bits. Example: k = 36 keeps two words and masks
    // the first with 0xFFFFFFFF >> 28 = 0xF.
    const std::size_t w = std::min<std::size_t>((std::size_t(k) + 31) / 32, Fmagnitude.size());
    TMagnitude low(Fmagnitude.data() + Fmagnitude.size() - w, w);
    if (32 * w > std::size_t(k))
        low[0] &= 0xFFFFFFFFu >> (32 * w - std::size_t(k));
    return TBigInteger(Fsign, std::move(low), true);
}

TBigInteger TBigInteger::Divide(const TBigInteger& val) const {
    CheckDivisor(val);
    if (Fsign == 0)
        return Zero();
    if (IsPositivePowerOfTwo(val)) {
        // The quotient is |x| shifted right, which truncates toward zero; its sign then comes from
        // both signs.
        const TBigInteger quotient = Abs().ShiftRight(val.GetBitLength() - 1);
        return val.Fsign == Fsign ? quotient : quotient.Negate();
    }
    TMagnitude remainder = Fmagnitude;
    TMagnitude quotient(remainder.size());
    DivideInPlace(remainder.data(), remainder.size(), val.Fmagnitude.data(), val.Fmagnitude.size(),
                  quotient.data());
    // The quotient buffer has as many words as the dividend, and checkMag trims its leading zero
    // words.
    return TBigInteger(Fsign * val.Fsign, std::move(quotient), true);
}

TBigInteger::TWord TBigInteger::RemainderInt32(TWord m) const {
    std::uint64_t acc = 0;
    // Horner's scheme over the words, reducing after each one; acc stays below m < 2^32, so acc <<
    // 32 fits in 64 bits. Example: 2^32 + 5 mod 7 gives acc = 1, then (2^32 + 5) mod 7 = 2.
    for (TWord w : Fmagnitude)
        acc = ((acc << 32) | w) % m;
    return TWord(acc);
}

TBigInteger TBigInteger::Remainder(const TBigInteger& n) const {
    CheckDivisor(n);
    if (Fsign == 0)
        return Zero();
    // A one-word divisor below 2^31 takes the word-by-word path; the result keeps the receiver's
    // sign.
    if (n.Fmagnitude.size() == 1 && std::int32_t(n.Fmagnitude[0]) > 0) {
        if (n.Fmagnitude[0] == 1)
            return Zero();
        const TWord r = RemainderInt32(n.Fmagnitude[0]);
        return r == 0 ? Zero() : TBigInteger(Fsign, TMagnitude{r}, false);
    }
    if (CompareSkippingZeros(Fmagnitude, n.Fmagnitude) < 0)
        return *this;
    // For 2^k the remainder is the low k bits of |x| with the receiver's sign.
    if (IsPositivePowerOfTwo(n))
        return LowBits(n.GetBitLength() - 1);
    TMagnitude remainder = Fmagnitude;
    DivideInPlace(remainder.data(), remainder.size(), n.Fmagnitude.data(), n.Fmagnitude.size(), nullptr);
    return TBigInteger(Fsign, std::move(remainder), true);
}

std::array<TBigInteger, 2> TBigInteger::DivideAndRemainder(const TBigInteger& val) const {
    CheckDivisor(val);
    if (Fsign == 0)
        return {Zero(), Zero()};
    if (IsPositivePowerOfTwo(val)) {
        const std::int32_t e = val.GetBitLength() - 1;
        const TBigInteger quotient = Abs().ShiftRight(e);
        // The remainder takes the receiver's sign, matching a quotient truncated toward zero.
        return {val.Fsign == Fsign ? quotient : quotient.Negate(), LowBits(e)};
    }
    TMagnitude remainder = Fmagnitude;
    TMagnitude quotient(remainder.size());
    DivideInPlace(remainder.data(), remainder.size(), val.Fmagnitude.data(), val.Fmagnitude.size(),
                  quotient.data());
    return {TBigInteger(Fsign * val.Fsign, std::move(quotient), true),
            TBigInteger(Fsign, std::move(remainder), true)};
}

TBigInteger TBigInteger::Mod(const TBigInteger& m) const {
    if (m.Fsign < 1)
        throw EArithmeticCryptoException("Modulus must be Positive");
    TBigInteger r = Remainder(m);
    // Example: -7 mod 3 gets -1 from Remainder, and adding 3 gives 2.
    return r.Fsign < 0 ? r.Add(m) : r;
}

// --- Shifts -------------------------------------------------------------------

TBigInteger TBigInteger::ShiftLeft(std::int32_t n) const {
    if (Fsign == 0 || Fmagnitude.empty())
        return Zero();
    if (n == 0)
        return *this;
    if (n < 0) {
        // -(-2^31) does not fit: a right shift that far leaves 0 (or -1) anyway.
        if (n == INT32_MIN)
            return Fsign < 0 ? One().Negate() : Zero();
        return ShiftRight(-n);
    }
    TBigInteger result(Fsign, ShiftLeftMagnitude(Fmagnitude, n), true);
    // For a negative value each shifted-in zero bit differs from the sign and counts, so the bit
    // count grows by n; for a positive value it is unchanged. The bit length is carried only when
    // it is already cached.
    result.FnBits = GetBitCount() + (Fsign < 0 ? n : 0);
    if (FnBitLength != -1)
        result.FnBitLength = FnBitLength + n;
    return result;
}

TBigInteger TBigInteger::ShiftRight(std::int32_t n) const {
    if (n == 0)
        return *this;
    if (n < 0) {
        if (n == INT32_MIN)
            throw EArithmeticCryptoException("Result too Large");
        return ShiftLeft(-n);
    }
    // Shifting out every bit leaves 0, or -1 for a negative receiver.
    if (n >= GetBitLength())
        return Fsign < 0 ? One().Negate() : Zero();
    const std::size_t magLen = Fmagnitude.size();
    const std::int64_t magBits = std::int64_t(32 * (magLen - 1)) + BitLen(Fmagnitude[0]);
    // The result gets just as many words as the remaining bits need, so its top word is nonzero
    // and no trimming is needed. Example: {1, 0x80000000} (33 bits) shifted by 4 gives one word,
    // (0x80000000 >> 4) | (1 << 28) = 0x18000000.
    TMagnitude result(std::size_t((magBits - n + 31) / 32));
    const std::size_t numInts = std::size_t(n) / 32;
    const unsigned numBits = unsigned(n % 32);
    if (numBits == 0) {
        // A shift by whole words only drops the last numInts words.
        std::copy_n(Fmagnitude.data(), result.size(), result.data());
    } else {
        // Walking from the least significant end, each result word takes its source word shifted
        // right plus the low bits of the word in front of it.
        std::ptrdiff_t magPos = std::ptrdiff_t(magLen - 1 - numInts);
        for (std::size_t i = result.size(); i-- > 0;) {
            result[i] = Fmagnitude[std::size_t(magPos)] >> numBits;
            if (--magPos >= 0)
                result[i] |= Fmagnitude[std::size_t(magPos)] << (32 - numBits);
        }
    }
    return TBigInteger(Fsign, std::move(result), false);
}

TBigInteger TBigInteger::DivideWords(std::size_t n) const {
    // Dropping the last n words divides the magnitude by 2^(32n); the top word stays, so no
    // trimming is needed.
    if (n >= Fmagnitude.size())
        return Zero();
    return TBigInteger(Fsign, TMagnitude(Fmagnitude.data(), Fmagnitude.size() - n), false);
}

TBigInteger TBigInteger::LastNWords(std::size_t n) const {
    if (n >= Fmagnitude.size())
        return *this;
    // Leading zero words are dropped, so the result keeps the invariant.
    return TBigInteger(Fsign, TMagnitude(Fmagnitude.data() + Fmagnitude.size() - n, n), true);
}

} // namespace qn
