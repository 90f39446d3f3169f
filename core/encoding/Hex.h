#pragma once

#include <string>
#include <string_view>

#include "platform/Types.h"

namespace qn {

// Hexadecimal as the rest of the program uses it: decoding accepts either
// case, encoding writes upper case.
class THex {
  public:
    static TBytes Decode(std::string_view text);
    static std::string Encode(const TBytes& bytes);
};

} // namespace qn
