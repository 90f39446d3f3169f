#pragma once

#include <cstdint>

#include "platform/Types.h"

namespace qn {

// Collects DER output in memory (ITU-T X.690, section 10): each value as its
// tag byte, its definite length and its contents.
class TDerOutputStream {
  public:
    void WriteEncoded(std::int32_t tag, const TBytes& bytes);
    // The contents are bytes[offset .. offset + length); a range outside the
    // array raises EArgumentCryptoException.
    void WriteEncoded(std::int32_t tag, const TBytes& bytes, std::int32_t offset, std::int32_t length);
    // Short form below 128, otherwise 0x80 + the count of big-endian length bytes.
    void WriteLength(std::int64_t length);

    const TBytes& GetBytes() const { return FBytes; }

  private:
    TBytes FBytes;
};

} // namespace qn
