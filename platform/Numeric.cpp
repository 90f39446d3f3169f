/*
 * Whole-number conversions of long doubles, and a 32-bit multiply-divide that keeps its product in
 * 64 bits so it cannot overflow before the division.
 */
#include "platform/Numeric.h"

#include <cfenv>
#include <cmath>

namespace qn {

std::int64_t Round(long double value) {
    // The default rounding mode rounds halves to even; make sure nobody changed it.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const long double rounded = std::nearbyintl(value);
    std::fesetround(saved);
    return std::int64_t(rounded);
}

std::int64_t Trunc(long double value) {
    return std::int64_t(std::truncl(value));
}

std::int32_t MulDiv(std::int32_t number, std::int32_t numerator, std::int32_t denominator) {
    if (denominator == 0)
        return -1;
    std::int64_t product = std::int64_t(number) * numerator;
    std::int64_t divisor = denominator;
    if (divisor < 0) {
        product = -product;
        divisor = -divisor;
    }
    const std::int64_t half = divisor / 2;
    // The divisor was made positive above, so adding or subtracting half of it before the
    // truncating division rounds half away from zero: 5 * 3 / 2 gives product 15, half 1, (15 + 1)
    // / 2 = 8; with -15 it gives (-15 - 1) / 2 = -8.
    const std::int64_t result = product >= 0 ? (product + half) / divisor : (product - half) / divisor;
    if (result > 2147483647 || result < -2147483647)
        return -1;
    return std::int32_t(result);
}

} // namespace qn
