/*
 * Converts between unsigned integers and text bit strings for the QR encoder, most significant bit
 * first; BinToInt reads a 1-based slice of such a text.
 */
#include "qr/QRBits.h"

namespace qn {

void AppendBits(std::string& bits, std::uint32_t value, int n) {
    // For example value 5 with n 4 gives "0101". The i < 32 test writes zeros for bits above the
    // 32nd instead of shifting by 32 or more, which would be undefined.
    for (int i = n - 1; i >= 0; --i)
        bits += (i < 32 && ((value >> i) & 1u)) ? '1' : '0';
}

std::string IntToBin(std::uint32_t value, int n) {
    std::string bits;
    if (n > 0) {
        bits.reserve(std::size_t(n));
        AppendBits(bits, value, n);
    }
    return bits;
}

int BinToInt(std::string_view s, int start, int count) {
    // A start of 0 or one past the end gives 0; "0011" read from position 3 with count 0 gives 3.
    if (start < 1 || std::size_t(start) > s.size())
        return 0;
    std::size_t available = s.size() - std::size_t(start - 1);
    std::size_t length = count <= 0 ? available : std::min(available, std::size_t(count));
    int value = 0;
    for (char c : s.substr(std::size_t(start - 1), length))
        value = value * 2 + (c == '1' ? 1 : 0);
    return value;
}

std::string ByteToBin(std::uint8_t b) {
    return IntToBin(b, 8);
}

std::string CopyString(std::string_view s) {
    return std::string(s);
}

} // namespace qn
