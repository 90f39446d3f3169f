#include "ec/FoldReduction.h"

#include <algorithm>
#include <cassert>

namespace qn {

namespace {

using TLimb = std::uint64_t;
using TWide = unsigned __int128;

// The magnitude as little-endian 64-bit limbs into out; returns their count.
std::size_t Load(const TMagnitude& x, TLimb* out) {
    const std::size_t words = x.size();
    const std::size_t limbs = (words + 1) / 2;
    for (std::size_t i = 0; i < limbs; ++i) {
        const std::size_t low = words - 1 - 2 * i; // index of the limb's low word
        out[i] = TLimb(x[low]) | (low > 0 ? TLimb(x[low - 1]) << 32 : 0);
    }
    return limbs;
}

// z := x + y + carry over n limbs; returns the carry out.
TLimb AddLimbs(const TLimb* x, const TLimb* y, TLimb* z, std::size_t n, TLimb carry = 0) {
    for (std::size_t i = 0; i < n; ++i) {
        const TWide sum = TWide(x[i]) + y[i] + carry;
        z[i] = TLimb(sum);
        carry = TLimb(sum >> 64);
    }
    return carry;
}

// z := x - y over n limbs; returns the borrow out (0 or 1).
TLimb SubtractLimbs(const TLimb* x, const TLimb* y, TLimb* z, std::size_t n) {
    TLimb borrow = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const TWide difference = TWide(x[i]) - y[i] - borrow;
        z[i] = TLimb(difference);
        borrow = TLimb(difference >> 64) & 1;
    }
    return borrow;
}

} // namespace

bool TFoldReduction::Serves(const TBigInteger& q, const TBigInteger& r) {
    const std::int32_t bits = q.GetBitLength();
    return bits % 64 == 0 && bits >= 128 && bits <= std::int32_t(64 * MaxLimbs) && r.GetSignValue() > 0 &&
           r.GetBitLength() <= 64 && q.Add(r).Equals(TBigInteger::One().ShiftLeft(bits));
}

TFoldReduction::TFoldReduction(const TBigInteger& q, const TBigInteger& r) : Flimbs(0), Fr(0) {
    assert(Serves(q, r));
    Flimbs = Load(q.GetMagnitude(), Fq.data());
    Load(r.GetMagnitude(), &Fr);
}

// Schoolbook product of the little-endian limbs, then the fold. The first row
// writes its limbs; the later ones add onto them.
TBigInteger TFoldReduction::Multiply(const TMagnitude& x, const TMagnitude& y) const {
    assert(TakesOperand(x.size()) && TakesOperand(y.size()));
    TLimb a[MaxLimbs], b[MaxLimbs];
    const std::size_t aLen = Load(x, a), bLen = Load(y, b);
    if (aLen == 0 || bLen == 0)
        return TBigInteger::Zero();
    TLimb t[2 * MaxLimbs + 1];
    for (std::size_t i = 0; i < aLen; ++i) {
        TLimb carry = 0;
        for (std::size_t j = 0; j < bLen; ++j) {
            const TWide sum = TWide(a[i]) * b[j] + (i == 0 ? 0 : t[i + j]) + carry;
            t[i + j] = TLimb(sum);
            carry = TLimb(sum >> 64);
        }
        t[i + bLen] = carry;
    }
    return Finish(t, aLen + bLen);
}

TBigInteger TFoldReduction::Reduce(const TMagnitude& x) const {
    assert(TakesReduce(x.size()));
    TLimb t[2 * MaxLimbs + 1];
    return Finish(t, Load(x, t));
}

// q > 2^(64 n - 1), so x + y < 2 q needs at most one subtraction of q; a carry
// out of the top limb means the sum is above q for sure.
TBigInteger TFoldReduction::Add(const TMagnitude& x, const TMagnitude& y) const {
    TLimb a[MaxLimbs] = {}, b[MaxLimbs] = {}, sum[MaxLimbs];
    Load(x, a);
    Load(y, b);
    if (AddLimbs(a, b, sum, Flimbs) != 0)
        SubtractLimbs(sum, Fq.data(), sum, Flimbs);
    else
        SubtractQOnce(sum);
    return ToBigInteger(sum);
}

TBigInteger TFoldReduction::Subtract(const TMagnitude& x, const TMagnitude& y) const {
    TLimb a[MaxLimbs] = {}, b[MaxLimbs] = {}, difference[MaxLimbs];
    Load(x, a);
    Load(y, b);
    if (SubtractLimbs(a, b, difference, Flimbs) != 0)
        AddLimbs(difference, Fq.data(), difference, Flimbs);
    return ToBigInteger(difference);
}

// With m the limbs above the n-th, low + high r < 2^(64 n) + 2^(64 (m + 1)):
// the sum has at most max(n, m + 1) + 1 limbs, so the first fold of up to
// 2 n + 1 limbs leaves at most n + 3. Each further fold takes the few limbs
// above n off, multiplies them by r and adds them back in: the value gets
// smaller (r < 2^(64 n)) and its part above n limbs shrinks by at least 2^64
// (n >= 2), so a few folds leave a value under 2^(64 n) < 2 q, and one
// subtraction of q at most.
TBigInteger TFoldReduction::Finish(const TLimb* t, std::size_t len) const {
    TLimb v[MaxLimbs + 3];
    std::copy_n(t, std::min(len, Flimbs), v);
    std::fill(v + std::min(len, Flimbs), v + Flimbs, TLimb{0});
    std::size_t vLen = Flimbs;
    if (len > Flimbs) {
        const std::size_t m = len - Flimbs;
        vLen = std::max(Flimbs, m + 1) + 1;
        std::fill(v + Flimbs, v + vLen, TLimb{0});
        AddProduct(v, vLen, t + Flimbs, m);
    }
    for (;;) {
        while (vLen > Flimbs && v[vLen - 1] == 0)
            --vLen;
        if (vLen <= Flimbs)
            break;
        TLimb high[3];
        const std::size_t m = vLen - Flimbs;
        assert(m <= 3);
        std::copy_n(v + Flimbs, m, high);
        std::fill(v + Flimbs, v + vLen, TLimb{0});
        vLen = std::max(Flimbs, m + 1) + 1;
        AddProduct(v, vLen, high, m);
    }
    SubtractQOnce(v);
    return ToBigInteger(v);
}

// v[0 .. vLen) += h[0 .. m) * r; the caller sized vLen for every carry.
void TFoldReduction::AddProduct(TLimb* v, std::size_t vLen, const TLimb* h, std::size_t m) const {
    TLimb carry = 0;
    for (std::size_t i = 0; i < m; ++i) {
        const TWide sum = TWide(h[i]) * Fr + v[i] + carry;
        v[i] = TLimb(sum);
        carry = TLimb(sum >> 64);
    }
    for (std::size_t j = m; carry != 0 && j < vLen; ++j) {
        const TWide sum = TWide(v[j]) + carry;
        v[j] = TLimb(sum);
        carry = TLimb(sum >> 64);
    }
    assert(carry == 0 && "the result length covers every carry");
}

void TFoldReduction::SubtractQOnce(TLimb* t) const {
    for (std::size_t i = Flimbs; i-- > 0;) {
        if (t[i] != Fq[i]) {
            if (t[i] < Fq[i])
                return;
            break;
        }
    }
    SubtractLimbs(t, Fq.data(), t, Flimbs);
}

TBigInteger TFoldReduction::ToBigInteger(const TLimb* t) const {
    std::uint32_t words[2 * MaxLimbs];
    const std::size_t count = 2 * Flimbs;
    for (std::size_t i = 0; i < Flimbs; ++i) {
        words[count - 1 - 2 * i] = std::uint32_t(t[i]);
        words[count - 2 - 2 * i] = std::uint32_t(t[i] >> 32);
    }
    std::size_t first = 0;
    while (first < count && words[first] == 0)
        ++first;
    return TBigInteger::FromMagnitude(TMagnitude(words + first, count - first));
}

} // namespace qn
