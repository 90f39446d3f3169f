/*
 * Thin wrappers over TBase16: encoding supplies the upper-case alphabet, and decoding adds no
 * checks of its own.
 */
#include "core/encoding/Hex.h"

#include "core/encoding/Base16.h"

namespace qn {

TBytes THex::Decode(std::string_view text) {
    return TBase16::Decode(text);
}

std::string THex::Encode(const TBytes& bytes) {
    return TBase16::EncodeWithAlphabet(bytes, "0123456789ABCDEF");
}

} // namespace qn
