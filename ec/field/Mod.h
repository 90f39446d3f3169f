#pragma once

#include <cstdint>
#include <span>

#include "core/securerandom/ISecureRandom.h"

namespace qn {

// Modular inversion on little-endian word arrays (see TNat) by the binary
// extended Euclidean algorithm: no division, no multiplication, and no
// allocation once the four working arrays of a call exist.
//
// Signed accumulators are a word array plus a carry word xc; the pair stands
// for xc * 2^(32 len) + array in two's complement, and xc stays 0 or -1.
class TMod {
  public:
    // z := x^-1 mod p, in 0 to p - 1. p, x and z have the same length; p must
    // be odd and x prime to p (x may be p or more). p and x are not changed.
    // Raises EArgumentCryptoException for x = 0 (z unchanged) and
    // EArithmeticCryptoException when p is even or x shares a factor with p.
    static void Invert(std::span<const std::uint32_t> p, std::span<const std::uint32_t> x,
                       std::span<std::uint32_t> z);

    // Strips the trailing zero bits of u (only its first uLen words can be
    // non-zero) and halves the accumulator (xc, x) modulo p once per bit.
    // u must not be zero.
    static void InversionStep(std::span<const std::uint32_t> p, std::span<std::uint32_t> u, std::size_t uLen,
                              std::int32_t& xc, std::span<std::uint32_t> x);

    // z := the residue of the accumulator (ac, a), which lies in -p to p - 1:
    // a + p (carry out dropped) when ac is negative, else a.
    static void InversionResult(std::span<const std::uint32_t> p, std::int32_t ac,
                                std::span<const std::uint32_t> a, std::span<std::uint32_t> z);

    // The number of zero bits below the lowest set bit of a non-zero word.
    static int GetTrailingZeros(std::uint32_t x);

    // Module start-up: rebuilds the secure random chain's class state and
    // makes one generator of its own, so that a random source that cannot be
    // used stops the start-up here. The inversion itself never draws from it.
    // Finalize releases it.
    static void Boot();
    static void Finalize();

  private:
    static ISecureRandomPtr FRandom;
};

} // namespace qn
