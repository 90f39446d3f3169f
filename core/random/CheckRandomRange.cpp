/*
 * Shared range check for the NextBytes overloads that fill only part of an array.
 */
#include "core/random/IRandomGenerator.h"
#include "platform/Exceptions.h"

namespace qn {

void CheckRandomRange(const TBytes& bytes, std::int32_t start, std::int32_t len) {
    if (start < 0)
        throw EArgumentCryptoException("Start Offset Cannot be Negative, \"Start\"");
    if (len < 0)
        throw EArgumentCryptoException("Length Cannot be Negative, \"Len\"");
    // Widening to 64 bits stops start + len from overflowing, as with start 2147483647 and len 1.
    if (std::int64_t(bytes.size()) < std::int64_t(start) + len)
        throw EArgumentCryptoException("Byte Array Too Small For Requested Offset and Length");
}

} // namespace qn
