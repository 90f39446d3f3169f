#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "core/bigint/BigInteger.h"

namespace qn {

// Field arithmetic modulo q = 2^(64 N) - r, with r below 2^64, on values of N
// little-endian 64-bit limbs on the stack (secp256k1: N = 4, r = 2^32 + 977).
// 2^(64 N) = r (mod q), so the limbs of a product above the N-th are folded
// back in, multiplied by r, until the value has N limbs; a final subtraction
// brings it under q.
//
// N is a template argument so that the compiler unrolls the short loops, and
// so that a formula written once over a field arithmetic (TJacobianFormulas)
// runs on these values inline, without a new object for every intermediate
// value: this class offers the same operations on limbs as TElementArithmetic
// on element objects. TFoldReduction picks the N of its modulus.
template <std::size_t N> class TFoldLimbs {
  public:
    using TLimb = std::uint64_t;
    // A value, least significant limb first; below q unless said otherwise.
    using TValue = std::array<TLimb, N>;

    // q as N limbs, and r.
    TFoldLimbs(const TLimb* q, TLimb r) : FResidue(r) { std::copy_n(q, N, FModulus.begin()); }

    // Whether a magnitude of this many 32-bit words fits in N limbs.
    static bool TakesOperand(std::size_t words) { return words <= 2 * N; }
    // A TBigInteger magnitude (most significant word first, at most 2 N
    // words) as limbs, and a value back as a big integer.
    static TValue Load(const TMagnitude& x) {
        TValue value;
        LoadLimbs<N>(x, value.data());
        return value;
    }
    static TBigInteger ToBigInteger(const TValue& x);
    static TValue One() {
        TValue one{};
        one[0] = 1;
        return one;
    }

    // q > 2^(64 N - 1), so x + y < 2 q needs at most one subtraction of q; a
    // carry out of the top limb means the sum is above q for sure.
    TValue Add(const TValue& x, const TValue& y) const {
        TValue z;
        if (AddLimbs(x.data(), y.data(), z.data()) != 0)
            SubtractLimbs(z.data(), FModulus.data(), z.data());
        else
            SubtractQOnce(z.data());
        return z;
    }
    TValue Subtract(const TValue& x, const TValue& y) const {
        TValue z;
        if (SubtractLimbs(x.data(), y.data(), z.data()) != 0)
            AddLimbs(z.data(), FModulus.data(), z.data());
        return z;
    }
    // x and y may be any N-limb values, q or above included.
    //
    // One out-of-line routine with the schoolbook product and the fold inlined
    // into it: a doubling calls it about ten times, and either inlining it at
    // every call or calling the fold on its own made key generation a few
    // per cent slower.
    [[gnu::noinline]] TValue Multiply(const TValue& x, const TValue& y) const {
        TLimb t[2 * N];
        MultiplyLimbs(x.data(), y.data(), t);
        return Fold(t, 2 * N);
    }
    TValue Square(const TValue& x) const { return Multiply(x, x); }
    TValue Twice(const TValue& x) const { return Add(x, x); }
    TValue Thrice(const TValue& x) const { return Add(Twice(x), x); }
    // x y - u v.
    TValue MultiplyMinusProduct(const TValue& x, const TValue& y, const TValue& u, const TValue& v) const {
        return Subtract(Multiply(x, y), Multiply(u, v));
    }
    // |x| mod q for a magnitude of at most 4 N + 2 words (a sum of two
    // products).
    TValue Reduce(const TMagnitude& x) const {
        TLimb t[2 * N + 1];
        LoadLimbs<2 * N + 1>(x, t);
        return Fold(t, 2 * N + 1);
    }

    bool IsZero(const TValue& x) const {
        return std::all_of(x.begin(), x.end(), [](TLimb limb) { return limb == 0; });
    }
    bool IsOne(const TValue& x) const {
        return x[0] == 1 && std::all_of(x.begin() + 1, x.end(), [](TLimb limb) { return limb == 0; });
    }
    bool Equal(const TValue& x, const TValue& y) const { return x == y; }

  private:
    using TWide = unsigned __int128;

    // The magnitude (at most 2 M words) as M limbs.
    template <std::size_t M> static void LoadLimbs(const TMagnitude& x, TLimb* out) {
        const std::size_t words = x.size();
        assert(words <= 2 * M);
        std::fill_n(out, M, TLimb{0});
        for (std::size_t i = 0; 2 * i < words; ++i) {
            const std::size_t low = words - 1 - 2 * i; // index of the limb's low word
            out[i] = TLimb(x[low]) | (low > 0 ? TLimb(x[low - 1]) << 32 : 0);
        }
    }

    // z := x + y over N limbs; returns the carry out.
    static TLimb AddLimbs(const TLimb* x, const TLimb* y, TLimb* z) {
        TLimb carry = 0;
        for (std::size_t i = 0; i < N; ++i) {
            const TWide sum = TWide(x[i]) + y[i] + carry;
            z[i] = TLimb(sum);
            carry = TLimb(sum >> 64);
        }
        return carry;
    }

    // z := x - y over N limbs; returns the borrow out (0 or 1).
    static TLimb SubtractLimbs(const TLimb* x, const TLimb* y, TLimb* z) {
        TLimb borrow = 0;
        for (std::size_t i = 0; i < N; ++i) {
            const TWide difference = TWide(x[i]) - y[i] - borrow;
            z[i] = TLimb(difference);
            borrow = TLimb(difference >> 64) & 1;
        }
        return borrow;
    }

    // t (N limbs) - q when t >= q, in place.
    void SubtractQOnce(TLimb* t) const {
        for (std::size_t i = N; i-- > 0;) {
            if (t[i] != FModulus[i]) {
                if (t[i] < FModulus[i])
                    return;
                break;
            }
        }
        SubtractLimbs(t, FModulus.data(), t);
    }

    // Schoolbook product of a and b into 2 N limbs of t. The first row writes
    // its limbs; the later ones add onto them.
    [[gnu::always_inline]] static void MultiplyLimbs(const TLimb* a, const TLimb* b, TLimb* t) {
        for (std::size_t i = 0; i < N; ++i) {
            TLimb carry = 0;
            for (std::size_t j = 0; j < N; ++j) {
                const TWide sum = TWide(a[i]) * b[j] + (i == 0 ? 0 : t[i + j]) + carry;
                t[i + j] = TLimb(sum);
                carry = TLimb(sum >> 64);
            }
            t[i + N] = carry;
        }
    }

    // v[0 .. N + 3) += h[0 .. m) * r; the sum fits (see Fold).
    [[gnu::always_inline]] void AddProduct(TLimb* v, const TLimb* h, std::size_t m) const {
        TLimb carry = 0;
        for (std::size_t i = 0; i < m; ++i) {
            const TWide sum = TWide(h[i]) * FResidue + v[i] + carry;
            v[i] = TLimb(sum);
            carry = TLimb(sum >> 64);
        }
        for (std::size_t j = m; carry != 0 && j < N + 3; ++j) {
            const TWide sum = TWide(v[j]) + carry;
            v[j] = TLimb(sum);
            carry = TLimb(sum >> 64);
        }
        assert(carry == 0 && "N + 3 limbs hold every fold");
    }

    // t (len <= 2 N + 1 limbs) mod q.
    //
    // The limbs above the N-th are taken off, multiplied by r and added back
    // in. The first fold leaves under 2^(64 N) + 2^(64 (N + 2)) (the high part
    // has at most N + 1 limbs), which N + 3 limbs hold; each later fold takes
    // the three top limbs h < 2^192 and adds h r < 2^256 back in. Every fold
    // makes the value smaller (r < 2^(64 N)) and shrinks the part above N limbs
    // by at least 2^64 (N >= 2), so a few folds leave a value under
    // 2^(64 N) < 2 q: one subtraction of q at most.
    [[gnu::always_inline]] TValue Fold(const TLimb* t, std::size_t len) const {
        static_assert(N >= 2, "a fold shrinks the high part only from two limbs on");
        assert(len <= 2 * N + 1);
        TLimb v[N + 3] = {};
        std::copy_n(t, std::min(len, N), v);
        if (len > N)
            AddProduct(v, t + N, len - N);
        while ((v[N] | v[N + 1] | v[N + 2]) != 0) {
            const TLimb high[3] = {v[N], v[N + 1], v[N + 2]};
            v[N] = v[N + 1] = v[N + 2] = 0;
            AddProduct(v, high, 3);
        }
        SubtractQOnce(v);
        TValue result;
        std::copy_n(v, N, result.begin());
        return result;
    }

    TValue FModulus;
    TLimb FResidue;
};

// The value written straight into its magnitude (most significant word first,
// no leading zero word).
template <std::size_t N> TBigInteger TFoldLimbs<N>::ToBigInteger(const TValue& x) {
    std::size_t top = N;
    while (top > 0 && x[top - 1] == 0)
        --top;
    if (top == 0)
        return TBigInteger::Zero();
    const std::size_t count = 2 * top - ((x[top - 1] >> 32) == 0 ? 1 : 0);
    TMagnitude magnitude(count);
    for (std::size_t i = 0; i < top; ++i) {
        magnitude[count - 1 - 2 * i] = std::uint32_t(x[i]);
        if (2 * i + 2 <= count)
            magnitude[count - 2 - 2 * i] = std::uint32_t(x[i] >> 32);
    }
    return TBigInteger::FromMagnitude(std::move(magnitude));
}

} // namespace qn
