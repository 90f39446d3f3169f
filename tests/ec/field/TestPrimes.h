#pragma once

#include <string>

namespace qn::test {

// Odd primes that reach every reduction path and square-root branch of the
// field arithmetic, in hexadecimal.
struct TTestPrime {
    const char* name;
    const char* hex;
};

// SEC 2 section 2.4.1: 2^256 - 2^32 - 977 (3 mod 4; top 64 bits all ones).
inline constexpr TTestPrime Secp256k1P{"secp256k1",
                                       "fffffffffffffffffffffffffffffffffffffffffffffffffffffffefffffc2f"};
// FIPS 186-4 D.1.2.3 (P-256): 2^256 - 2^224 + 2^192 + 2^96 - 1.
inline constexpr TTestPrime P256P{"P-256",
                                  "ffffffff00000001000000000000000000000000ffffffffffffffffffffffff"};
// RFC 5639 section 3.4 (brainpoolP256r1).
inline constexpr TTestPrime BrainpoolP256r1P{
    "brainpoolP256r1", "a9fb57dba1eea9bc3e660a909d838d726e3bf623d52620282013481d1f6e5377"};
// FIPS 186-4 D.1.2.2 (P-224): 2^224 - 2^96 + 1 (1 mod 8).
inline constexpr TTestPrime P224P{"P-224", "ffffffffffffffffffffffffffffffff000000000000000000000001"};
// The Mersenne prime 2^521 - 1 (the P-521 field, FIPS 186-4 D.1.2.5).
inline constexpr TTestPrime Mersenne521{"2^521-1",
                                        "1"
                                        "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
                                        "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"};
// RFC 7748: 2^255 - 19 (5 mod 8; 255 bits, the top 64 of them all ones).
inline constexpr TTestPrime Curve25519P{"2^255-19",
                                        "7fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffed"};
// 3 * 2^99 + 127, the first prime above 3 * 2^99 (python3 trial): 101 bits,
// neither a whole number of bytes nor with its top 64 bits all ones.
inline constexpr TTestPrime Prime101{"3*2^99+127", "1800000000000000000000007f"};
// The Mersenne prime 2^89 - 1: below 96 bits.
inline constexpr TTestPrime Mersenne89{"2^89-1", "1ffffffffffffffffffffff"};
// The largest prime below 2^32: a one-word modulus.
inline constexpr TTestPrime Prime32{"2^32-5", "fffffffb"};

inline constexpr TTestPrime AllTestPrimes[] = {Secp256k1P,  P256P,    BrainpoolP256r1P, P224P,  Mersenne521,
                                               Curve25519P, Prime101, Mersenne89,       Prime32};

} // namespace qn::test
