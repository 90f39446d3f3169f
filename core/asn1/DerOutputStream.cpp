/*
 * Builds DER output in an in-memory buffer as tag, length and contents. WriteEncoded checks the
 * contents range, writes the one tag byte, then calls WriteLength, then appends the contents. A
 * constructed value such as a sequence therefore has to encode its parts into one array first,
 * because the length comes before the contents.
 */
#include "core/asn1/DerOutputStream.h"

#include <cassert>

#include "platform/Exceptions.h"

namespace qn {

void TDerOutputStream::WriteLength(std::int64_t length) {
    assert(length >= 0);
    if (length < 128) {
        FBytes.push_back(std::uint8_t(length));
        return;
    }
    // This counts the big-endian bytes that the length needs. For example, 300 = 0x012C gives a
    // count of 2 and the output 0x82 0x01 0x2C.
    int count = 0;
    for (std::int64_t rest = length; rest > 0; rest >>= 8)
        ++count;
    FBytes.push_back(std::uint8_t(0x80 | count));
    for (int shift = 8 * (count - 1); shift >= 0; shift -= 8)
        FBytes.push_back(std::uint8_t(length >> shift));
}

void TDerOutputStream::WriteEncoded(std::int32_t tag, const TBytes& bytes) {
    WriteEncoded(tag, bytes, 0, std::int32_t(bytes.size()));
}

void TDerOutputStream::WriteEncoded(std::int32_t tag, const TBytes& bytes, std::int32_t offset,
                                    std::int32_t length) {
    // The sum is taken in 64 bits so that offset + length cannot overflow int32 before the
    // comparison.
    if (offset < 0 || length < 0 || std::int64_t(offset) + length > std::int64_t(bytes.size()))
        throw EArgumentCryptoException("DER contents range lies outside the array");
    // The tag is written as a single byte.
    FBytes.push_back(std::uint8_t(tag));
    WriteLength(length);
    FBytes.insert(FBytes.end(), bytes.begin() + offset, bytes.begin() + offset + length);
}

} // namespace qn
