#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qn {

// Reed-Solomon error correction of QR Code (ISO/IEC 18004 7.5.2) over GF(256)
// with the primitive polynomial x^8+x^4+x^3+x^2+1 (0x11D) and primitive element 2.

// 2^i in the field, i from 0 to 255 (2^255 = 1).
std::uint8_t GfExp(int i);
// i with 2^i = value, for value 1 to 255.
int GfLog(std::uint8_t value);

// The exponents a1..an of the generator polynomial
// g(x) = (x - 2^0)(x - 2^1)...(x - 2^(n-1)) = x^n + 2^a1 x^(n-1) + ... + 2^an,
// highest power first; empty when n is not one of the counts the block table
// uses (2, 5, 6, 7, 8, 10, 13, ..., 68).
std::span<const std::uint8_t> GeneratorExponents(int eccCount);

// The eccCount error correction codewords of one block of data codewords.
// Raises EBarcodeException when no generator polynomial has eccCount terms.
void QRReedSolomonBytes(std::span<const std::uint8_t> data, int eccCount, std::span<std::uint8_t> ecc);

// The same on text: with bitString the data and the result are bit strings
// (eight characters a codeword), otherwise one character per codeword (its
// low eight bits).
std::string QRReedSolomon(std::string_view data, bool bitString, int eccCount);

} // namespace qn
