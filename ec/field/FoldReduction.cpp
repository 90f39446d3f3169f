#include "ec/field/FoldReduction.h"

#include <algorithm>
#include <cassert>
#include <type_traits>

namespace qn {

namespace {

using TLimb = std::uint64_t;
using TWide = unsigned __int128;

// The routines below take the limb count N as a template argument, so that the
// compiler unrolls the short loops of the common sizes (secp256k1: N = 4).

// The magnitude (at most 2 N words) as N little-endian 64-bit limbs.
template <std::size_t N> void LoadLimbs(const TMagnitude& x, TLimb* out) {
    const std::size_t words = x.size();
    assert(words <= 2 * N);
    std::fill_n(out, N, TLimb{0});
    for (std::size_t i = 0; 2 * i < words; ++i) {
        const std::size_t low = words - 1 - 2 * i; // index of the limb's low word
        out[i] = TLimb(x[low]) | (low > 0 ? TLimb(x[low - 1]) << 32 : 0);
    }
}

// z := x + y over N limbs; returns the carry out.
template <std::size_t N> TLimb AddLimbs(const TLimb* x, const TLimb* y, TLimb* z) {
    TLimb carry = 0;
    for (std::size_t i = 0; i < N; ++i) {
        const TWide sum = TWide(x[i]) + y[i] + carry;
        z[i] = TLimb(sum);
        carry = TLimb(sum >> 64);
    }
    return carry;
}

// z := x - y over N limbs; returns the borrow out (0 or 1).
template <std::size_t N> TLimb SubtractLimbs(const TLimb* x, const TLimb* y, TLimb* z) {
    TLimb borrow = 0;
    for (std::size_t i = 0; i < N; ++i) {
        const TWide difference = TWide(x[i]) - y[i] - borrow;
        z[i] = TLimb(difference);
        borrow = TLimb(difference >> 64) & 1;
    }
    return borrow;
}

// t (N limbs) - q when t >= q, in place.
template <std::size_t N> void SubtractQOnce(TLimb* t, const TLimb* q) {
    for (std::size_t i = N; i-- > 0;) {
        if (t[i] != q[i]) {
            if (t[i] < q[i])
                return;
            break;
        }
    }
    SubtractLimbs<N>(t, q, t);
}

// Schoolbook product of N-limb a and b into 2 N limbs of t. The first row
// writes its limbs; the later ones add onto them.
template <std::size_t N> void MultiplyLimbs(const TLimb* a, const TLimb* b, TLimb* t) {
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
template <std::size_t N> void AddProduct(TLimb* v, const TLimb* h, std::size_t m, TLimb r) {
    TLimb carry = 0;
    for (std::size_t i = 0; i < m; ++i) {
        const TWide sum = TWide(h[i]) * r + v[i] + carry;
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

// t (len <= 2 N + 1 limbs) mod q into N limbs of out, for q = 2^(64 N) - r.
//
// 2^(64 N) = r (mod q): the limbs above the N-th are taken off, multiplied by
// r and added back in. The first fold leaves under 2^(64 N) + 2^(64 (N + 2))
// (the high part has at most N + 1 limbs), which N + 3 limbs hold; each later
// fold takes the three top limbs h < 2^192 and adds h r < 2^256 back in. Every
// fold makes the value smaller (r < 2^(64 N)) and shrinks the part above N
// limbs by at least 2^64 (N >= 2), so a few folds leave a value under
// 2^(64 N) < 2 q: one subtraction of q at most.
template <std::size_t N> void Fold(const TLimb* t, std::size_t len, TLimb r, const TLimb* q, TLimb* out) {
    assert(len <= 2 * N + 1);
    TLimb v[N + 3] = {};
    std::copy_n(t, std::min(len, N), v);
    if (len > N)
        AddProduct<N>(v, t + N, len - N, r);
    while ((v[N] | v[N + 1] | v[N + 2]) != 0) {
        const TLimb high[3] = {v[N], v[N + 1], v[N + 2]};
        v[N] = v[N + 1] = v[N + 2] = 0;
        AddProduct<N>(v, high, 3, r);
    }
    SubtractQOnce<N>(v, q);
    std::copy_n(v, N, out);
}

// The value of N little-endian limbs, written straight into its magnitude
// (most significant word first, no leading zero word).
template <std::size_t N> TBigInteger LimbsToBigInteger(const TLimb* t) {
    std::size_t top = N;
    while (top > 0 && t[top - 1] == 0)
        --top;
    if (top == 0)
        return TBigInteger::Zero();
    const std::size_t count = 2 * top - ((t[top - 1] >> 32) == 0 ? 1 : 0);
    TMagnitude magnitude(count);
    for (std::size_t i = 0; i < top; ++i) {
        magnitude[count - 1 - 2 * i] = std::uint32_t(t[i]);
        if (2 * i + 2 <= count)
            magnitude[count - 2 - 2 * i] = std::uint32_t(t[i] >> 32);
    }
    return TBigInteger::FromMagnitude(std::move(magnitude));
}

// Calls action with the limb count as a compile-time constant.
template <typename TAction> auto WithLimbCount(std::size_t limbs, TAction&& action) {
    switch (limbs) {
    case 2:
        return action(std::integral_constant<std::size_t, 2>{});
    case 3:
        return action(std::integral_constant<std::size_t, 3>{});
    case 4:
        return action(std::integral_constant<std::size_t, 4>{});
    case 5:
        return action(std::integral_constant<std::size_t, 5>{});
    case 6:
        return action(std::integral_constant<std::size_t, 6>{});
    case 7:
        return action(std::integral_constant<std::size_t, 7>{});
    default:
        assert(limbs == TFoldReduction::MaxLimbs);
        return action(std::integral_constant<std::size_t, TFoldReduction::MaxLimbs>{});
    }
}

} // namespace

bool TFoldReduction::Serves(const TBigInteger& q, const TBigInteger& r) {
    const std::int32_t bits = q.GetBitLength();
    return bits % 64 == 0 && bits >= 128 && bits <= std::int32_t(64 * MaxLimbs) && r.GetSignValue() > 0 &&
           r.GetBitLength() <= 64 && q.Add(r).Equals(TBigInteger::One().ShiftLeft(bits));
}

TFoldReduction::TFoldReduction(const TBigInteger& q, const TBigInteger& r)
    : FLimbCount(std::size_t(q.GetBitLength()) / 64), FResidue(0) {
    assert(Serves(q, r));
    LoadLimbs<MaxLimbs>(q.GetMagnitude(), FModulus.data());
    TLimb rLimbs[MaxLimbs];
    LoadLimbs<MaxLimbs>(r.GetMagnitude(), rLimbs);
    FResidue = rLimbs[0];
}

void TFoldReduction::Load(const TMagnitude& x, TLimbs& out) const {
    assert(TakesOperand(x.size()));
    WithLimbCount(FLimbCount, [&](auto limbs) {
        LoadLimbs<decltype(limbs)::value>(x, out.data());
        return 0;
    });
}

TBigInteger TFoldReduction::ToBigInteger(const TLimbs& x) const {
    return WithLimbCount(FLimbCount,
                         [&](auto limbs) { return LimbsToBigInteger<decltype(limbs)::value>(x.data()); });
}

bool TFoldReduction::IsZero(const TLimbs& x) const {
    return std::all_of(x.begin(), x.begin() + std::ptrdiff_t(FLimbCount),
                       [](TLimb limb) { return limb == 0; });
}

void TFoldReduction::Multiply(const TLimbs& x, const TLimbs& y, TLimbs& z) const {
    WithLimbCount(FLimbCount, [&](auto limbs) {
        constexpr std::size_t N = decltype(limbs)::value;
        TLimb t[2 * N];
        MultiplyLimbs<N>(x.data(), y.data(), t);
        Fold<N>(t, 2 * N, FResidue, FModulus.data(), z.data());
        return 0;
    });
}

// q > 2^(64 n - 1), so x + y < 2 q needs at most one subtraction of q; a carry
// out of the top limb means the sum is above q for sure.
void TFoldReduction::Add(const TLimbs& x, const TLimbs& y, TLimbs& z) const {
    WithLimbCount(FLimbCount, [&](auto limbs) {
        constexpr std::size_t N = decltype(limbs)::value;
        if (AddLimbs<N>(x.data(), y.data(), z.data()) != 0)
            SubtractLimbs<N>(z.data(), FModulus.data(), z.data());
        else
            SubtractQOnce<N>(z.data(), FModulus.data());
        return 0;
    });
}

void TFoldReduction::Subtract(const TLimbs& x, const TLimbs& y, TLimbs& z) const {
    WithLimbCount(FLimbCount, [&](auto limbs) {
        constexpr std::size_t N = decltype(limbs)::value;
        if (SubtractLimbs<N>(x.data(), y.data(), z.data()) != 0)
            AddLimbs<N>(z.data(), FModulus.data(), z.data());
        return 0;
    });
}

TBigInteger TFoldReduction::OnMagnitudes(TLimbOperation operation, const TMagnitude& x,
                                         const TMagnitude& y) const {
    TLimbs a, b;
    Load(x, a);
    Load(y, b);
    (this->*operation)(a, b, a);
    return ToBigInteger(a);
}

TBigInteger TFoldReduction::Multiply(const TMagnitude& x, const TMagnitude& y) const {
    return OnMagnitudes(&TFoldReduction::Multiply, x, y);
}

TBigInteger TFoldReduction::Reduce(const TMagnitude& x) const {
    assert(TakesReduce(x.size()));
    return WithLimbCount(FLimbCount, [&](auto limbs) {
        constexpr std::size_t N = decltype(limbs)::value;
        TLimb t[2 * N + 1], result[N];
        LoadLimbs<2 * N + 1>(x, t);
        Fold<N>(t, 2 * N + 1, FResidue, FModulus.data(), result);
        return LimbsToBigInteger<N>(result);
    });
}

TBigInteger TFoldReduction::Add(const TMagnitude& x, const TMagnitude& y) const {
    return OnMagnitudes(&TFoldReduction::Add, x, y);
}

TBigInteger TFoldReduction::Subtract(const TMagnitude& x, const TMagnitude& y) const {
    return OnMagnitudes(&TFoldReduction::Subtract, x, y);
}

} // namespace qn
