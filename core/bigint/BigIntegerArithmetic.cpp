/*
 * Computes the sum, difference, product, square, bitwise operations, power and gcd of TBigInteger
 * on big-endian word arrays. Each public operation first settles the cases decided by signs, a
 * zero operand or a power-of-two operand. Otherwise it works on word arrays through the two local
 * helpers or the shared word helpers, then hands the words to the private sign-and-magnitude
 * constructor, which with checkMag trims leading zero words. Add and Subtract call each other with
 * a negated operand, so only same-sign addition (AddMagnitudes) and subtraction of a smaller
 * magnitude from a larger are left. Pow is built on Multiply and Gcd on Mod.
 */
#include "core/bigint/BigInteger.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/bigint/BigIntegerInternal.h"
#include "platform/Exceptions.h"

namespace qn {

using namespace bigint;

namespace {

// In place: x := x + y times z; x zero-filled with at least yLen + zLen words.
void MultiplyMagnitudes(TWord* x, std::size_t xLen, const TWord* y, std::size_t yLen, const TWord* z,
                        std::size_t zLen) {
    // xBase is where the lowest word of y lines up for the current word of z; it starts at the
    // last word of x and moves one word toward the front per word of z, which gives each row its
    // place value.
    std::ptrdiff_t xBase = std::ptrdiff_t(xLen) - std::ptrdiff_t(yLen);
    for (std::size_t i = zLen; i-- > 0;) {
        const std::uint64_t a = z[i];
        std::uint64_t val = 0;
        if (a != 0) {
            for (std::size_t j = yLen; j-- > 0;) {
                val += a * y[j] + x[xBase + std::ptrdiff_t(j)];
                x[xBase + std::ptrdiff_t(j)] = TWord(val);
                val >>= 32;
            }
        }
        --xBase;
        // The row's carry is assigned, not added, to the word in front of it: no earlier row has
        // written that word, so it is still zero.
        if (xBase >= 0)
            x[xBase] = TWord(val);
    }
}

// In place: w := x squared; w zero-filled with 2n or 2n - 1 words (the latter
// when the top word of x is below 2^16). Each cross product is formed once and
// doubled; the bit the doubling pushes out of the low word travels in prod >> 31.
void SquareMagnitude(TWord* w, std::size_t wLen, const TWord* x, std::size_t n) {
    // wBase marks the word that receives the square of x[i]; rows run from the least significant
    // word of x (index n - 1) toward the most significant.
    std::ptrdiff_t wBase = std::ptrdiff_t(wLen) - 1;
    std::uint64_t c;
    for (std::ptrdiff_t i = std::ptrdiff_t(n) - 1; i > 0; --i) {
        const std::uint64_t v = x[i];
        c = v * v + w[wBase];
        w[wBase] = TWord(c);
        c >>= 32;
        for (std::ptrdiff_t j = i - 1; j >= 0; --j) {
            const std::uint64_t prod = v * x[j];
            --wBase;
            c += w[wBase] + std::uint64_t(TWord(TWord(prod) << 1));
            w[wBase] = TWord(c);
            c = (c >> 32) + (prod >> 31);
        }
        --wBase;
        c += w[wBase];
        w[wBase] = TWord(c);
        if (--wBase >= 0)
            w[wBase] = TWord(c >> 32);
        // Each row moves wBase down by i + 2 words; adding i back leaves it two words lower, where
        // the square of x[i - 1] belongs. Example n = 2, wLen = 4: x[1]^2 goes to w[3], the
        // doubled cross product to w[2], carries to w[1] and w[0], and x[0]^2 then lands at w[1].
        wBase += i;
    }
    c = std::uint64_t(x[0]) * x[0] + w[wBase];
    w[wBase] = TWord(c);
    // With 2n - 1 words the final carry is zero and has no word to go to; otherwise it is added to
    // the carry already stored in w[0].
    if (--wBase >= 0)
        w[wBase] += TWord(c >> 32);
}

} // namespace

// --- Addition and subtraction -----------------------------------------------

TBigInteger TBigInteger::AddMagnitudes(const TMagnitude& magToAdd) const {
    // The longer operand is copied and the shorter one is added into it from the least significant
    // end; the receiver's sign is kept, so callers pass a magnitude of the same sign.
    const bool receiverIsBig = Fmagnitude.size() >= magToAdd.size();
    const TMagnitude& big = receiverIsBig ? Fmagnitude : magToAdd;
    const TMagnitude& small = receiverIsBig ? magToAdd : Fmagnitude;
    // One word more, in front, so that a carry out of the top word has room.
    TMagnitude sum(big.size() + 1);
    std::copy_n(big.data(), big.size(), sum.data() + 1);
    std::size_t i = sum.size(), j = small.size();
    std::uint64_t acc = 0;
    while (j > 0) {
        --i;
        acc += std::uint64_t(sum[i]) + small[--j];
        sum[i] = TWord(acc);
        acc >>= 32;
    }
    // The carry ripples through the copied words until the extra front word absorbs it. Example:
    // {0xFFFFFFFF} plus {1} gives {1, 0}; with no carry, checkMag drops the zero front word.
    while (acc != 0) {
        --i;
        acc += sum[i];
        sum[i] = TWord(acc);
        acc >>= 32;
    }
    return TBigInteger(Fsign, std::move(sum), true);
}

TBigInteger TBigInteger::Add(const TBigInteger& value) const {
    if (Fsign == 0)
        return value;
    if (Fsign == value.Fsign)
        return AddMagnitudes(value.Fmagnitude);
    if (value.Fsign == 0)
        return *this;
    // The signs differ and both are nonzero, so the result is the positive operand minus the
    // magnitude of the negative one.
    if (value.Fsign < 0)
        return Subtract(value.Negate());
    return value.Subtract(Negate());
}

TBigInteger TBigInteger::Subtract(const TBigInteger& n) const {
    if (n.Fsign == 0)
        return *this;
    if (Fsign == 0)
        return n.Negate();
    if (Fsign != n.Fsign)
        return Add(n.Negate());
    // c tells which magnitude is larger; the smaller is subtracted from a copy of the larger, and
    // the sign becomes Fsign times c. Example: 3 - 5 gives c = -1, 5 - 3 = 2 and sign -1, so -2;
    // (-3) - (-5) gives sign (-1)(-1) = 1, so 2.
    const int c = CompareSkippingZeros(Fmagnitude, n.Fmagnitude);
    if (c == 0)
        return Zero();
    const TMagnitude& bigger = c < 0 ? n.Fmagnitude : Fmagnitude;
    const TMagnitude& smaller = c < 0 ? Fmagnitude : n.Fmagnitude;
    TMagnitude difference = bigger;
    SubtractInPlace(difference.data(), difference.size(), smaller.data(), smaller.size());
    return TBigInteger(Fsign * c, std::move(difference), true);
}

// --- Multiplication -----------------------------------------------------------

TBigInteger TBigInteger::Multiply(const TBigInteger& val) const {
    if (Equals(val))
        return Square();
    // Signs are -1, 0 or 1, so their bitwise AND is 0 exactly when one of them is 0 (-1 & 1 = 1).
    if ((Fsign & val.Fsign) == 0)
        return Zero();
    if (IsPositivePowerOfTwo(val))
        return ShiftLeft(val.GetBitLength() - 1);
    if (IsPositivePowerOfTwo(*this))
        return val.ShiftLeft(GetBitLength() - 1);
    // An a-word times a b-word magnitude fits in a + b words; checkMag trims the possible zero
    // front word.
    TMagnitude product(Fmagnitude.size() + val.Fmagnitude.size());
    MultiplyMagnitudes(product.data(), product.size(), Fmagnitude.data(), Fmagnitude.size(),
                       val.Fmagnitude.data(), val.Fmagnitude.size());
    return TBigInteger(Fsign == val.Fsign ? 1 : -1, std::move(product), true);
}

TBigInteger TBigInteger::Square() const {
    if (Fsign == 0)
        return Zero();
    if (IsPositivePowerOfTwo(*this))
        return ShiftLeft(GetBitLength() - 1);
    const std::size_t n = Fmagnitude.size();
    // A top word below 2^16 makes the square fit in 2n - 1 words. Either size leaves a nonzero top
    // word, which is why checkMag is false below.
    TMagnitude square(Fmagnitude[0] >> 16 == 0 ? 2 * n - 1 : 2 * n);
    SquareMagnitude(square.data(), square.size(), Fmagnitude.data(), n);
    return TBigInteger(1, std::move(square), false);
}

// --- Bitwise operations -------------------------------------------------------

namespace {

enum TBitOp { OpAnd, OpOr, OpXor };

} // namespace

// Bitwise on infinite two's complement forms: a negative operand enters as the
// complement of |x| - 1, and a negative result leaves the same way.
TBigInteger TBigInteger::Bitwise(const TBigInteger& value, int op) const {
    // A negative x enters as x + 1, whose magnitude is |x| - 1; complementing that word by word
    // below gives the two's complement of x, and the words past a shorter negative operand read as
    // all ones.
    const TMagnitude aMag = Fsign > 0 ? Fmagnitude : Add(One()).Fmagnitude;
    const TMagnitude bMag = value.Fsign > 0 ? value.Fmagnitude : value.Add(One()).Fmagnitude;
    const bool aNeg = Fsign < 0, bNeg = value.Fsign < 0;
    const bool resultNeg = op == OpAnd ? (aNeg && bNeg) : op == OpOr ? (aNeg || bNeg) : (aNeg != bNeg);
    TMagnitude result(std::max(aMag.size(), bMag.size()));
    for (std::size_t k = 0; k < result.size(); ++k) {
        TWord a = k < aMag.size() ? aMag[aMag.size() - 1 - k] : 0;
        TWord b = k < bMag.size() ? bMag[bMag.size() - 1 - k] : 0;
        if (aNeg)
            a = ~a;
        if (bNeg)
            b = ~b;
        TWord r = op == OpAnd ? (a & b) : op == OpOr ? (a | b) : (a ^ b);
        // A negative result's words are complemented back to |result| - 1, and Not turns v into -v
        // - 1. Example: -1 AND -2 sees words 0 and 1, which complement to all ones and ...FFFE and
        // AND to ...FFFE; that complements to 1, and Not gives -2.
        result[result.size() - 1 - k] = resultNeg ? ~r : r;
    }
    TBigInteger built(1, std::move(result), true);
    return resultNeg ? built.Not() : built;
}

TBigInteger TBigInteger::And(const TBigInteger& value) const {
    if (Fsign == 0 || value.Fsign == 0)
        return Zero();
    return Bitwise(value, OpAnd);
}

TBigInteger TBigInteger::Or(const TBigInteger& value) const {
    if (Fsign == 0)
        return value;
    if (value.Fsign == 0)
        return *this;
    return Bitwise(value, OpOr);
}

TBigInteger TBigInteger::Xor(const TBigInteger& value) const {
    if (Fsign == 0)
        return value;
    if (value.Fsign == 0)
        return *this;
    return Bitwise(value, OpXor);
}

TBigInteger TBigInteger::AndNot(const TBigInteger& val) const {
    return And(val.Not());
}

// --- Other operations ---------------------------------------------------------

TBigInteger TBigInteger::Min(const TBigInteger& value) const {
    return CompareTo(value) == -1 ? *this : value;
}

TBigInteger TBigInteger::Max(const TBigInteger& value) const {
    return CompareTo(value) == 1 ? *this : value;
}

TBigInteger TBigInteger::Pow(std::int32_t exp) const {
    if (exp < 0)
        throw EArithmeticCryptoException("Negative Exponent");
    if (exp == 0)
        return One();
    if (Fsign == 0)
        return *this;
    if (IsPositivePowerOfTwo(*this)) {
        // For 2^k the result is 2^(exp * k), formed by a shift once exp * k is known to fit in an
        // int32.
        const std::int64_t p = std::int64_t(exp) * (GetBitLength() - 1);
        if (p > INT32_MAX)
            throw EArithmeticCryptoException("Result too Large");
        return One().ShiftLeft(std::int32_t(p));
    }
    TBigInteger y = One(), z = *this;
    // Square-and-multiply from the lowest bit of exp: y gathers z for each set bit while z is
    // squared. Example exp = 5 (binary 101): y = x, z becomes x^2 and then x^4, and y = x * x^4.
    for (;;) {
        if (exp & 1)
            y = y.Multiply(z);
        exp >>= 1;
        if (exp == 0)
            return y;
        z = z.Multiply(z);
    }
}

TBigInteger TBigInteger::Gcd(const TBigInteger& value) const {
    if (value.Fsign == 0)
        return Abs();
    if (Fsign == 0)
        return value.Abs();
    TBigInteger r = *this, u = value;
    // Euclid's algorithm: each step replaces (r, u) with (u, r mod u) until u is zero.
    while (u.Fsign != 0) {
        TBigInteger next = r.Mod(u);
        r = std::move(u);
        u = std::move(next);
    }
    return r;
}

} // namespace qn
