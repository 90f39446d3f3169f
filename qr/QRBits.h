#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qn {

// Bit strings of the QR encoder: texts of the characters "0" and "1", most
// significant bit first, eight characters per codeword.

// The n low-order bits of value; empty for n below 1.
std::string IntToBin(std::uint32_t value, int n);
// Appends the n low-order bits of value to bits.
void AppendBits(std::string& bits, std::uint32_t value, int n);
// count characters of s from the 1-based position start read as a base-2
// number, "1" counting as 1 and any other character as 0. count 0 reads to the
// end of s; a count reaching past the end is shortened; nothing left gives 0.
int BinToInt(std::string_view s, int start, int count);
std::string ByteToBin(std::uint8_t b);
std::string CopyString(std::string_view s);

} // namespace qn
