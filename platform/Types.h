#pragma once

#include <cstdint>
#include <vector>

namespace qn {

// A byte array carries its own length; an empty array and an absent array are
// the same value.
using TBytes = std::vector<std::uint8_t>;

} // namespace qn
