#pragma once

#include <cstdint>

namespace qn {

// Counts the field inversions made by TMod::Invert, process-wide. Tests read it
// before and after an operation to prove how many inversions it costs (for
// example, that normalising many points inverts once).
class TInversionCounter {
  public:
    static std::uint64_t Count();
    static void Increment();
};

} // namespace qn
