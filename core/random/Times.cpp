/*
 * Reads the platform clock and converts it into a tick count used for seeding.
 */
#include "core/random/Times.h"

namespace qn {

TDateTime TTimes::CurrentDateTime() {
    return Now();
}

std::int64_t TTimes::CurrentTicks() {
    const std::int64_t ms = MilliSecondsBetween(EncodeDate(1, 1, 1), CurrentDateTime());
    const std::uint64_t ticks = std::uint64_t(ms) * 10000u;
    // Clearing bits 62 and 63 keeps the result non-negative even after the product wraps.
    return std::int64_t(ticks & ~(std::uint64_t(3) << 62));
}

} // namespace qn
