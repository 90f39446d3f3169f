#include "core/bigint/BigInteger.h"

#include <algorithm>
#include <cassert>
#include <vector>

#include "core/bigint/BigIntegerInternal.h"
#include "platform/Exceptions.h"

namespace qn {

using namespace bigint;

// --- Exponent windows -----------------------------------------------------------

std::int32_t TBigInteger::PackWindowEntry(std::uint32_t mult, std::int32_t zeroes) {
    assert(mult != 0);
    while ((mult & 1) == 0) {
        mult >>= 1;
        ++zeroes;
    }
    return std::int32_t(mult | (std::uint32_t(zeroes) << 8));
}

std::vector<std::int32_t> TBigInteger::GetWindowList(const TMagnitude& mag, std::int32_t extraBits) {
    TWord v = mag[0];
    const std::int32_t leadBits = BitLen(v);
    const std::size_t resultSize =
        ((mag.size() - 1) * 32 + std::size_t(leadBits)) / std::size_t(1 + extraBits) + 2;
    std::vector<std::int32_t> result;
    result.reserve(resultSize);
    std::int32_t bitPos = 33 - leadBits;
    v = bitPos >= 32 ? 0 : v << bitPos;
    std::uint32_t mult = 1;
    const std::uint32_t multLimit = 1u << extraBits;
    std::int32_t zeroes = 0;
    std::size_t i = 0;
    for (;;) {
        for (; bitPos < 32; ++bitPos) {
            if (mult < multLimit) {
                mult = (mult << 1) | (v >> 31);
            } else if ((v >> 31) != 0) {
                result.push_back(PackWindowEntry(mult, zeroes));
                mult = 1;
                zeroes = 0;
            } else {
                ++zeroes;
            }
            v <<= 1;
        }
        if (++i == mag.size()) {
            result.push_back(PackWindowEntry(mult, zeroes));
            break;
        }
        v = mag[i];
        bitPos = 0;
    }
    result.push_back(-1);
    return result;
}

// --- Modular exponentiation and inversion -------------------------------------------

namespace {

// A window of extraBits + 1 bits pays off from these exponent bit lengths on.
constexpr std::int32_t ExpWindowThresholds[] = {7, 25, 81, 241, 673, 1793, 4609, INT32_MAX};

// x times y times 2^-32 modulo a one-word odd m, after at most one subtraction.
TWord MultiplyMontyNIsOne(TWord x, TWord y, TWord m, TWord mDash) {
    std::uint64_t carry = std::uint64_t(x) * y;
    const TWord t = TWord(carry) * mDash;
    const std::uint64_t prod2 = std::uint64_t(m) * t;
    carry = ((carry + (prod2 & WordMask)) >> 32) + (prod2 >> 32);
    if (carry > m)
        carry -= m;
    return TWord(carry);
}

// Montgomery arithmetic modulo an odd m of n words, R = 2^(32n). Arrays are
// most significant word first; a is a work array of n + 1 words. With
// smallMontyModulus (m leaves two spare top bits) the products stay below 2m and
// skip their final subtraction.
class TMontgomery {
  public:
    TMontgomery(const TMagnitude& m, TWord mDash, bool smallMontyModulus)
        : FM(m.data()), FN(m.size()), FMDash(mDash), FSmall(smallMontyModulus), FA(m.size() + 1) {}

    // x := x times y times R^-1 (mod m). One row per word of x: add xi times y,
    // then t times m with t chosen so that the lowest word cancels, and drop
    // that word.
    void Multiply(TWord* x, const TWord* y) {
        const std::size_t n = FN;
        if (n == 1) {
            x[0] = MultiplyMontyNIsOne(x[0], y[0], FM[0], FMDash);
            return;
        }
        TWord* a = FA.data();
        const std::uint64_t y0 = y[n - 1];
        std::uint64_t xi = x[n - 1];
        std::uint64_t carry = xi * y0;
        std::uint64_t t = TWord(TWord(carry) * FMDash);
        std::uint64_t prod1, prod2 = t * FM[n - 1];
        carry = ((carry + (prod2 & WordMask)) >> 32) + (prod2 >> 32);
        for (std::size_t j = n - 1; j-- > 0;) {
            prod1 = xi * y[j];
            prod2 = t * FM[j];
            carry += (prod1 & WordMask) + (prod2 & WordMask);
            a[j + 2] = TWord(carry);
            carry = (carry >> 32) + (prod1 >> 32) + (prod2 >> 32);
        }
        a[1] = TWord(carry);
        std::uint64_t aMax = carry >> 32;
        for (std::size_t i = n - 1; i-- > 0;) {
            xi = x[i];
            prod1 = xi * y0;
            carry = (prod1 & WordMask) + a[n];
            t = TWord(TWord(carry) * FMDash);
            prod2 = t * FM[n - 1];
            carry = ((carry + (prod2 & WordMask)) >> 32) + (prod1 >> 32) + (prod2 >> 32);
            for (std::size_t j = n - 1; j-- > 0;) {
                prod1 = xi * y[j];
                prod2 = t * FM[j];
                carry += (prod1 & WordMask) + (prod2 & WordMask) + a[j + 1];
                a[j + 2] = TWord(carry);
                carry = (carry >> 32) + (prod1 >> 32) + (prod2 >> 32);
            }
            carry += aMax;
            a[1] = TWord(carry);
            aMax = carry >> 32;
        }
        a[0] = TWord(aMax);
        Finish(x);
    }

    // x := x squared times R^-1 (mod m), forming each cross product once and
    // doubling it (the bit the doubling pushes out travels in prod >> 31).
    void Square(TWord* x) {
        const std::size_t n = FN;
        if (n == 1) {
            x[0] = MultiplyMontyNIsOne(x[0], x[0], FM[0], FMDash);
            return;
        }
        TWord* a = FA.data();
        const std::uint64_t x0 = x[n - 1];
        std::uint64_t carry = x0 * x0;
        std::uint64_t t = TWord(TWord(carry) * FMDash);
        std::uint64_t prod1, prod2 = t * FM[n - 1];
        carry = ((carry + (prod2 & WordMask)) >> 32) + (prod2 >> 32);
        for (std::size_t j = n - 1; j-- > 0;) {
            prod1 = x0 * x[j];
            prod2 = t * FM[j];
            carry += (prod2 & WordMask) + TWord(TWord(prod1) << 1);
            a[j + 2] = TWord(carry);
            carry = (carry >> 32) + (prod1 >> 31) + (prod2 >> 32);
        }
        a[1] = TWord(carry);
        std::uint64_t aMax = carry >> 32;
        for (std::size_t i = n - 1; i-- > 0;) {
            t = TWord(a[n] * FMDash);
            carry = (t * FM[n - 1] + a[n]) >> 32;
            for (std::size_t j = n - 2; j > i; --j) {
                carry += t * FM[j] + a[j + 1];
                a[j + 2] = TWord(carry);
                carry >>= 32;
            }
            const std::uint64_t xi = x[i];
            prod1 = xi * xi;
            prod2 = t * FM[i];
            carry += (prod1 & WordMask) + (prod2 & WordMask) + a[i + 1];
            a[i + 2] = TWord(carry);
            carry = (carry >> 32) + (prod1 >> 32) + (prod2 >> 32);
            for (std::size_t j = i; j-- > 0;) {
                prod1 = xi * x[j];
                prod2 = t * FM[j];
                carry += (prod2 & WordMask) + TWord(TWord(prod1) << 1) + a[j + 1];
                a[j + 2] = TWord(carry);
                carry = (carry >> 32) + (prod1 >> 31) + (prod2 >> 32);
            }
            carry += aMax;
            a[1] = TWord(carry);
            aMax = carry >> 32;
        }
        a[0] = TWord(aMax);
        Finish(x);
    }

    // x := x times R^-1 (mod m), fully reduced: out of Montgomery form.
    void Reduce(TWord* x) const {
        const std::size_t n = FN;
        for (std::size_t round = 0; round < n; ++round) {
            const std::uint64_t x0 = x[n - 1];
            const std::uint64_t t = TWord(x0 * FMDash);
            std::uint64_t carry = (t * FM[n - 1] + x0) >> 32;
            for (std::size_t j = n - 1; j-- > 0;) {
                carry += t * FM[j] + x[j];
                x[j + 1] = TWord(carry);
                carry >>= 32;
            }
            x[0] = TWord(carry);
        }
        if (CompareSkippingZeros(x, n, FM, n) >= 0)
            SubtractInPlace(x, n, FM, n);
    }

    // Brings a value below 2m (small modulus) into 0 .. m - 1.
    void FinalSubtract(TWord* x) const {
        if (FSmall && CompareSkippingZeros(x, FN, FM, FN) >= 0)
            SubtractInPlace(x, FN, FM, FN);
    }

  private:
    void Finish(TWord* x) {
        TWord* a = FA.data();
        if (!FSmall && CompareSkippingZeros(a, FN + 1, FM, FN) >= 0)
            SubtractInPlace(a, FN + 1, FM, FN);
        std::copy_n(a + 1, FN, x);
    }

    const TWord* FM;
    std::size_t FN;
    TWord FMDash;
    bool FSmall;
    TMagnitude FA;
};

// Walks an exponent's window list: starts from the first entry's odd power
// (or from the squared base when that entry is the base followed by squarings),
// then for each further entry squares once per bit and zero before it and
// multiplies its odd power in; the last entry's zeros are squared at the end.
template <typename T, typename TSquare, typename TMultiply>
T WindowedPower(const std::vector<std::int32_t>& windowList, const std::vector<T>& oddPowers, T squaredBase,
                TSquare square, TMultiply multiply) {
    std::uint32_t mult = std::uint32_t(windowList[0]) & 0xFF;
    std::int32_t lastZeroes = windowList[0] >> 8;
    T y;
    if (mult == 1 && lastZeroes > 0) {
        y = std::move(squaredBase);
        --lastZeroes;
    } else {
        y = oddPowers[mult >> 1];
    }
    for (std::size_t w = 1; windowList[w] != -1; ++w) {
        mult = std::uint32_t(windowList[w]) & 0xFF;
        for (std::int32_t k = lastZeroes + BitLengthTable[mult]; k > 0; --k)
            square(y);
        multiply(y, oddPowers[mult >> 1]);
        lastZeroes = windowList[w] >> 8;
    }
    for (; lastZeroes > 0; --lastZeroes)
        square(y);
    return y;
}

} // namespace

std::int32_t TBigInteger::WindowExtraBits(std::int32_t exponentBits) {
    std::int32_t extraBits = 0;
    while (ExpWindowThresholds[extraBits] < exponentBits)
        ++extraBits;
    return extraBits;
}

TBigInteger TBigInteger::ModPow(const TBigInteger& e, const TBigInteger& m) const {
    if (m.Fsign < 1)
        throw EArithmeticCryptoException("Modulus must be Positive");
    if (m.Equals(One()))
        return Zero();
    if (e.Fsign == 0)
        return One();
    if (Fsign == 0) {
        // 0 has no inverse: a negative power of it does not exist.
        if (e.Fsign < 0)
            throw EArithmeticCryptoException("Numbers not Relatively Prime.");
        return Zero();
    }
    const bool negExp = e.Fsign < 0;
    const TBigInteger exponent = negExp ? e.Negate() : e;
    TBigInteger result = Mod(m);
    if (!exponent.Equals(One())) {
        if ((m.Fmagnitude.back() & 1) == 0)
            result = ModPowBarrett(result, exponent, m);
        else
            result = ModPowMontgomery(result, exponent, m, true);
    }
    return negExp ? result.ModInverse(m) : result;
}

// mDash = -m^-1 mod 2^32 by Newton's iteration (each step doubles the correct
// low bits), cached in the modulus.
TBigInteger::TWord TBigInteger::MontgomeryQuote() const {
    if (FmQuote == 0) {
        const TWord d = 0u - Fmagnitude.back();
        TWord y = d + (((d + 1) & 4) << 1);
        for (int i = 0; i < 3; ++i)
            y *= 2 - d * y;
        FmQuote = std::int32_t(y);
    }
    return TWord(FmQuote);
}

// Sliding-window exponentiation in Montgomery form: the odd powers b, b^3, ...,
// b^(2^(extraBits+1) - 1) are made first; then each window entry squares the
// accumulator for the zeros and bits before it and multiplies in one odd power.
TBigInteger TBigInteger::ModPowMontgomery(const TBigInteger& b, const TBigInteger& e, const TBigInteger& m,
                                          bool convert) {
    const std::size_t n = m.Fmagnitude.size();
    const std::int64_t powR = 32 * std::int64_t(n);
    const bool smallMontyModulus = m.GetBitLength() + 2 <= powR;
    TMontgomery monty(m.Fmagnitude, m.MontgomeryQuote(), smallMontyModulus);

    const TBigInteger base = convert ? b.ShiftLeft(std::int32_t(powR)).Remainder(m) : b;
    TMagnitude zVal(n);
    std::copy_n(base.Fmagnitude.data(), base.Fmagnitude.size(), zVal.data() + n - base.Fmagnitude.size());

    std::int32_t extraBits = 0;
    if (e.Fmagnitude.size() > 1 || e.GetBitCount() > 2)
        extraBits = WindowExtraBits(e.GetBitLength());
    std::vector<TMagnitude> oddPowers(std::size_t(1) << extraBits);
    oddPowers[0] = zVal;
    TMagnitude zSquared = zVal;
    monty.Square(zSquared.data());
    for (std::size_t i = 1; i < oddPowers.size(); ++i) {
        oddPowers[i] = oddPowers[i - 1];
        monty.Multiply(oddPowers[i].data(), zSquared.data());
    }

    TMagnitude yVal = WindowedPower(
        GetWindowList(e.Fmagnitude, extraBits), oddPowers, std::move(zSquared),
        [&](TMagnitude& v) { monty.Square(v.data()); },
        [&](TMagnitude& v, const TMagnitude& power) { monty.Multiply(v.data(), power.data()); });
    if (convert)
        monty.Reduce(yVal.data());
    else
        monty.FinalSubtract(yVal.data());
    return TBigInteger(1, std::move(yVal), true);
}

// x mod m for x below m^2, with mr = 2^(32(k+1)) and yu = 2^(64k) div m for a
// k-word m (Barrett; HAC 14.42): the quotient estimate q3 is at most two too
// small, which the final subtractions mend.
TBigInteger TBigInteger::ReduceBarrett(TBigInteger x, const TBigInteger& m, const TBigInteger& mr,
                                       const TBigInteger& yu) {
    const std::int32_t xLen = x.GetBitLength(), mLen = m.GetBitLength();
    if (xLen < mLen)
        return x;
    if (xLen - mLen > 1) {
        const std::size_t k = m.Fmagnitude.size();
        const TBigInteger q3 = x.DivideWords(k - 1).Multiply(yu).DivideWords(k + 1);
        const TBigInteger r1 = x.LastNWords(k + 1);
        const TBigInteger r3 = q3.Multiply(m).LastNWords(k + 1);
        x = r1.Subtract(r3);
        if (x.Fsign < 0)
            x = x.Add(mr);
    }
    while (x.CompareTo(m) >= 0)
        x = x.Subtract(m);
    return x;
}

TBigInteger TBigInteger::ModPowBarrett(const TBigInteger& b, const TBigInteger& e, const TBigInteger& m) {
    const std::size_t k = m.Fmagnitude.size();
    const TBigInteger mr = One().ShiftLeft(std::int32_t(32 * (k + 1)));
    const TBigInteger yu = One().ShiftLeft(std::int32_t(64 * k)).Divide(m);

    const std::int32_t extraBits = WindowExtraBits(e.GetBitLength());
    std::vector<TBigInteger> oddPowers(std::size_t(1) << extraBits);
    oddPowers[0] = b;
    const TBigInteger b2 = ReduceBarrett(b.Square(), m, mr, yu);
    for (std::size_t i = 1; i < oddPowers.size(); ++i)
        oddPowers[i] = ReduceBarrett(oddPowers[i - 1].Multiply(b2), m, mr, yu);

    return WindowedPower(
        GetWindowList(e.Fmagnitude, extraBits), oddPowers, b2,
        [&](TBigInteger& v) { v = ReduceBarrett(v.Square(), m, mr, yu); },
        [&](TBigInteger& v, const TBigInteger& power) { v = ReduceBarrett(v.Multiply(power), m, mr, yu); });
}

TBigInteger TBigInteger::ModInverse(const TBigInteger& m) const {
    if (m.Fsign < 1)
        throw EArithmeticCryptoException("Modulus must be Positive");
    if (IsPositivePowerOfTwo(m))
        return ModInversePow2(m);
    // Extended Euclid on (x mod m, m), keeping only the coefficient of x.
    TBigInteger uCoef = One(), vCoef = Zero(), uRem = Mod(m), vRem = m;
    for (;;) {
        auto qr = uRem.DivideAndRemainder(vRem);
        uRem = std::move(vRem);
        vRem = std::move(qr[1]);
        TBigInteger oldCoef = std::move(uCoef);
        uCoef = vCoef;
        if (vRem.Fsign < 1)
            break;
        vCoef = oldCoef.Subtract(vCoef.Multiply(qr[0]));
    }
    if (!uRem.Equals(One()))
        throw EArithmeticCryptoException("Numbers not Relatively Prime.");
    return uCoef.Fsign < 0 ? uCoef.Add(m) : uCoef;
}

// The inverse modulo 2^pow by Newton's iteration: exact to 4 bits at the start,
// each step doubles that, 64 bits in machine words and the rest in big integers.
TBigInteger TBigInteger::ModInversePow2(const TBigInteger& m) const {
    if (!TestBit(0))
        throw EArithmeticCryptoException("Numbers not Relatively Prime.");
    const std::int32_t pow = m.GetBitLength() - 1;
    std::uint64_t v = Fmagnitude.back();
    if (Fmagnitude.size() > 1)
        v |= std::uint64_t(Fmagnitude[Fmagnitude.size() - 2]) << 32;
    if (Fsign < 0)
        v = 0 - v;
    std::uint64_t inv = v + (((v + 1) & 4) << 1);
    for (int i = 0; i < 4; ++i)
        inv *= 2 - v * inv;
    if (pow < 64)
        inv &= (std::uint64_t(1) << pow) - 1;
    TBigInteger r = ValueOf(std::int64_t(inv));
    if (pow > 64) {
        const TBigInteger d = Remainder(m);
        for (std::int32_t bitsCorrect = 64; pow > bitsCorrect; bitsCorrect *= 2) {
            const TBigInteger t = r.Multiply(d).Remainder(m);
            r = r.Multiply(Two().Subtract(t)).Remainder(m);
        }
    }
    return r.Fsign < 0 ? r.Add(m) : r;
}

} // namespace qn
