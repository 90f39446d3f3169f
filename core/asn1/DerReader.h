#pragma once

#include <cstddef>
#include <cstdint>

#include "core/asn1/IAsn1Object.h"

namespace qn {

// Reads one DER value (ITU-T X.690, section 10) into the value classes:
// INTEGER, BIT STRING, OCTET STRING, OBJECT IDENTIFIER and SEQUENCE, nested
// at most MaxDepth deep. Every length is checked against the bytes that remain
// before anything is read, so truncated or malformed input raises
// EArgumentCryptoException (or the value class's own crypto exception) and is
// never read past its end. The reader only looks at the input; it keeps
// nothing after Parse returns.
class TDerReader {
  public:
    static constexpr int MaxDepth = 32;

    // The value that der holds, which must fill it exactly.
    static IAsn1ObjectPtr Parse(const TBytes& der);

  private:
    explicit TDerReader(const TBytes& der) : Fder(der) {}

    // The value at the read position, which must end by end.
    IAsn1ObjectPtr ReadValue(std::size_t end, int depth);
    IAsn1ObjectPtr ReadSequence(std::size_t end, int depth);
    // The definite length in its shortest form (X.690, section 10.1).
    std::size_t ReadLength(std::size_t end);
    std::uint8_t ReadByte(std::size_t end);
    TBytes ReadBytes(std::size_t count);

    const TBytes& Fder;
    std::size_t Fposition = 0;
};

} // namespace qn
