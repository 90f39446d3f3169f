#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/bigint/BigInteger.h"

namespace qn {

// Field arithmetic modulo q = 2^(64 n) - r for a small r (below 2^64) on
// fixed 64-bit limb arrays on the stack: the field of secp256k1 (n = 4,
// r = 2^32 + 977) and of other moduli of that shape, without a big integer for
// every intermediate value. 2^(64 n) = r (mod q), so the limbs of a value above
// the n-th are folded back in, multiplied by r, until the value has n limbs; a
// final subtraction brings it under q.
//
// Values come and go as TBigInteger magnitudes (32-bit words, most significant
// first). Immutable after construction.
class TFoldReduction {
  public:
    static constexpr std::size_t MaxLimbs = 8;

    // Whether the fold serves q = 2^bits - r: bits a multiple of 64 from 128
    // to 64 MaxLimbs, r positive and below 2^64.
    static bool Serves(const TBigInteger& q, const TBigInteger& r);

    // For q and r that Serves accepts.
    TFoldReduction(const TBigInteger& q, const TBigInteger& r);

    // Whether a magnitude of this many 32-bit words is short enough for Reduce
    // (a sum of two products) or to be an operand of the other operations.
    bool TakesReduce(std::size_t words) const { return words <= 4 * FLimbCount + 2; }
    bool TakesOperand(std::size_t words) const { return words <= 2 * FLimbCount; }

    // A value in little-endian 64-bit limbs, for a run of operations that
    // keeps its intermediate values on the stack; the first n limbs are used.
    using TLimbs = std::array<std::uint64_t, MaxLimbs>;

    // x (at most 2 n words) as limbs, and back.
    void Load(const TMagnitude& x, TLimbs& out) const;
    TBigInteger ToBigInteger(const TLimbs& x) const;
    bool IsZero(const TLimbs& x) const;
    // z := x * y, x + y or x - y mod q; x and y below q, except that Multiply
    // takes any n-limb values. z may be x or y.
    void Multiply(const TLimbs& x, const TLimbs& y, TLimbs& z) const;
    void Add(const TLimbs& x, const TLimbs& y, TLimbs& z) const;
    void Subtract(const TLimbs& x, const TLimbs& y, TLimbs& z) const;

    // x * y mod q for non-negative x and y that TakesOperand accepts.
    TBigInteger Multiply(const TMagnitude& x, const TMagnitude& y) const;
    // |x| mod q.
    TBigInteger Reduce(const TMagnitude& x) const;
    // x + y and x - y mod q for x and y in 0 .. q - 1.
    TBigInteger Add(const TMagnitude& x, const TMagnitude& y) const;
    TBigInteger Subtract(const TMagnitude& x, const TMagnitude& y) const;

  private:
    using TLimb = std::uint64_t;
    using TLimbOperation = void (TFoldReduction::*)(const TLimbs&, const TLimbs&, TLimbs&) const;

    // operation on x and y as limbs, the result as a big integer.
    TBigInteger OnMagnitudes(TLimbOperation operation, const TMagnitude& x, const TMagnitude& y) const;

    std::size_t FLimbCount;                 // n
    TLimb FResidue;                         // r
    std::array<TLimb, MaxLimbs> FModulus{}; // q, least significant limb first
};

} // namespace qn
