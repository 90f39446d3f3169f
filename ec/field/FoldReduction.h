#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "core/bigint/BigInteger.h"
#include "ec/field/FoldLimbs.h"

namespace qn {

// Field arithmetic modulo q = 2^(64 n) - r for a small r (below 2^64) on
// fixed 64-bit limb arrays on the stack (TFoldLimbs<n>): the field of
// secp256k1 (n = 4, r = 2^32 + 977) and of other moduli of that shape, without
// a big integer for every intermediate value.
//
// Values come and go as TBigInteger magnitudes (32-bit words, most significant
// first), or stay on limbs for a whole formula through WithLimbs. Immutable
// after construction.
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

    // Calls action with the limb arithmetic of this modulus, a TFoldLimbs<n>
    // for this n, and returns what it returns (the same type for every n).
    template <typename TAction> auto WithLimbs(TAction&& action) const {
        switch (FLimbCount) {
        case 2:
            return action(Limbs<2>());
        case 3:
            return action(Limbs<3>());
        case 4:
            return action(Limbs<4>());
        case 5:
            return action(Limbs<5>());
        case 6:
            return action(Limbs<6>());
        case 7:
            return action(Limbs<7>());
        default:
            assert(FLimbCount == MaxLimbs);
            return action(Limbs<MaxLimbs>());
        }
    }

    // x * y mod q for non-negative x and y that TakesOperand accepts.
    TBigInteger Multiply(const TMagnitude& x, const TMagnitude& y) const;
    // |x| mod q.
    TBigInteger Reduce(const TMagnitude& x) const;
    // x + y and x - y mod q for x and y in 0 .. q - 1.
    TBigInteger Add(const TMagnitude& x, const TMagnitude& y) const;
    TBigInteger Subtract(const TMagnitude& x, const TMagnitude& y) const;

  private:
    using TLimb = std::uint64_t;

    template <std::size_t N> TFoldLimbs<N> Limbs() const { return TFoldLimbs<N>(FModulus.data(), FResidue); }

    std::size_t FLimbCount;                 // n
    TLimb FResidue;                         // r
    std::array<TLimb, MaxLimbs> FModulus{}; // q, least significant limb first
};

} // namespace qn
