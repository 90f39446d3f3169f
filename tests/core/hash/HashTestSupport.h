#pragma once

#include <string>

#include "core/encoding/Hex.h"
#include "core/hash/HashFactory.h"
#include "platform/Types.h"

namespace qn::test {

using THashCreator = IHashPtr (*)();

inline TBytes BytesOf(const std::string& text) {
    return TBytes(text.begin(), text.end());
}

// The digest as lower-case hex, the way published vectors are written.
inline std::string DigestHex(const IHashResultPtr& result) {
    std::string hex = THex::Encode(result->GetBytes());
    for (char& c : hex)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return hex;
}

} // namespace qn::test
