#include "ec/field/Mod.h"

#include <array>
#include <cassert>

#include "core/securerandom/SecureRandom.h"
#include "ec/field/InversionCounter.h"
#include "ec/field/Nat.h"
#include "platform/Exceptions.h"

namespace qn {

namespace {

using TWords = std::span<std::uint32_t>;
using TConstWords = std::span<const std::uint32_t>;

// Shifts the first len words of u right by whole words until u[0] is non-zero;
// returns the number of bits removed.
int DropZeroWords(TWords u, std::size_t len) {
    int count = 0;
    while (u[0] == 0) {
        for (std::size_t i = 0; i + 1 < len; ++i)
            u[i] = u[i + 1];
        u[len - 1] = 0;
        count += 32;
    }
    return count;
}

// Shifts the first len words of u right by 0 < bits < 32. Runs from the bottom
// word up, so every word takes its upper neighbour's bits from before the shift.
void ShiftRightBits(TWords u, std::size_t len, int bits) {
    for (std::size_t i = 0; i + 1 < len; ++i)
        u[i] = (u[i] >> bits) | (u[i + 1] << (32 - bits));
    u[len - 1] >>= bits;
}

// Halves the accumulator (xc, x) modulo p: makes it even by adding or
// subtracting p (towards zero, by the sign of xc), then shifts the pair right
// by one as one signed number, xc included. An accumulator between -2p and 2p
// comes out strictly between -p and p.
void HalveAccumulator(TConstWords p, std::int32_t& xc, TWords x) {
    if (x[0] & 1) {
        if (xc < 0)
            xc += std::int32_t(TNat::Add(x, p, x));
        else
            xc += TNat::Subtract(x, p, x);
    }
    const std::size_t len = x.size();
    for (std::size_t i = 0; i + 1 < len; ++i)
        x[i] = (x[i] >> 1) | (x[i + 1] << 31);
    x[len - 1] = (x[len - 1] >> 1) | (std::uint32_t(xc) << 31);
    xc >>= 1; // arithmetic: keeps the sign
}

// The four working arrays of one inversion, carved out of one block: on the
// stack for every field up to 544 bits, on the heap above that.
class TInversionWork {
  public:
    explicit TInversionWork(std::size_t len) {
        if (len > InlineWords) {
            FHeap = TNat::Create(4 * len);
            FBlock = FHeap;
        } else {
            FBlock = TWords(FInline).first(4 * len);
        }
        FLen = len;
    }
    TWords U() { return FBlock.subspan(0, FLen); }
    TWords V() { return FBlock.subspan(FLen, FLen); }
    TWords A() { return FBlock.subspan(2 * FLen, FLen); }
    TWords B() { return FBlock.subspan(3 * FLen, FLen); }

  private:
    static constexpr std::size_t InlineWords = 17;
    std::array<std::uint32_t, 4 * InlineWords> FInline{};
    TNatWords FHeap;
    TWords FBlock;
    std::size_t FLen = 0;
};

void RaiseNotInvertible() {
    throw EArithmeticCryptoException("value has no inverse: it shares a factor with the modulus");
}

} // namespace

void TMod::Invert(TConstWords p, TConstWords x, TWords z) {
    assert(x.size() == p.size() && z.size() == p.size() && !p.empty());
    const std::size_t len = p.size();
    if (TNat::IsZero(x))
        throw EArgumentCryptoException("cannot be 0, \"x\"");
    if ((p[0] & 1) == 0)
        throw EArithmeticCryptoException("modulus must be odd");
    TInversionCounter::Increment();
    if (TNat::IsOne(x)) {
        TNat::Copy(x, z);
        return;
    }

    // Invariant: u * x^-1 = (ac, a) and v * x^-1 = (bc, b), modulo p.
    TInversionWork work(len);
    TWords u = work.U(), v = work.V(), a = work.A(), b = work.B();
    TNat::Copy(x, u);
    a[0] = 1;
    std::int32_t ac = 0;
    if ((u[0] & 1) == 0)
        InversionStep(p, u, len, ac, a);
    if (TNat::IsOne(u)) {
        InversionResult(p, ac, a, z);
        return;
    }

    // Both u and v are odd here: each pass subtracts the smaller from the
    // larger, which leaves an even difference, and strips its trailing zeros.
    // Equal values mean their common value divides both x and p.
    TNat::Copy(p, v);
    std::int32_t bc = 0;
    std::size_t uvLen = len;
    for (;;) {
        while (u[uvLen - 1] == 0 && v[uvLen - 1] == 0)
            --uvLen;
        const int order = TNat::Compare(u, v);
        if (order == 0)
            RaiseNotInvertible();
        if (order > 0) {
            TNat::Subtract(u, v, u);
            ac += TNat::Subtract(a, b, a) - bc;
            InversionStep(p, u, uvLen, ac, a);
            if (TNat::IsOne(u)) {
                InversionResult(p, ac, a, z);
                return;
            }
        } else {
            TNat::Subtract(v, u, v);
            bc += TNat::Subtract(b, a, b) - ac;
            InversionStep(p, v, uvLen, bc, b);
            if (TNat::IsOne(v)) {
                InversionResult(p, bc, b, z);
                return;
            }
        }
    }
}

void TMod::InversionStep(TConstWords p, TWords u, std::size_t uLen, std::int32_t& xc, TWords x) {
    assert(uLen > 0 && uLen <= u.size() && !TNat::IsZero(u.first(uLen)));
    int count = DropZeroWords(u, uLen);
    const int zeroes = GetTrailingZeros(u[0]);
    if (zeroes > 0) {
        ShiftRightBits(u, uLen, zeroes);
        count += zeroes;
    }
    for (int i = 0; i < count; ++i)
        HalveAccumulator(p, xc, x);
}

void TMod::InversionResult(TConstWords p, std::int32_t ac, TConstWords a, TWords z) {
    if (ac < 0)
        TNat::Add(a, p, z);
    else
        TNat::Copy(a, z);
}

ISecureRandomPtr TMod::FRandom;

void TMod::Boot() {
    TSecureRandom::Boot();
    FRandom = std::make_shared<TSecureRandom>();
}

void TMod::Finalize() {
    FRandom.reset();
}

int TMod::GetTrailingZeros(std::uint32_t x) {
    assert(x != 0);
    int count = 0;
    while ((x & 1) == 0) {
        x >>= 1;
        ++count;
    }
    return count;
}

} // namespace qn
