#pragma once

#include <cstdint>

#include "platform/Clock.h"

namespace qn {

// Time stamps for seeding.
class TTimes {
  public:
    static TDateTime CurrentDateTime();
    // 100 ns units since 0001-01-01 00:00 local time, at millisecond resolution;
    // the top two bits are always clear, so the value is never negative.
    static std::int64_t CurrentTicks();
};

} // namespace qn
