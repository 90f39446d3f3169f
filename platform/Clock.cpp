#include "platform/Clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace qn {

namespace {

constexpr std::int64_t MillisecondsPerDay = 86400000;

// Days from 0001-01-01 to a date, as the civil-from-days algorithm counts them.
std::int64_t DaysFromCivil(int year, int month, int day) {
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468; // days since 1970-01-01
}

// A date-time as whole milliseconds since its epoch; the time of day counts
// forward also for dates before the epoch, as the date-time format defines it.
std::int64_t ToMilliseconds(TDateTime value) {
    const double days = std::trunc(value);
    const double fraction = std::fabs(value - days);
    return std::int64_t(days) * MillisecondsPerDay +
           std::llround(fraction * MillisecondsPerDay) * (value < 0 ? -1 : 1);
}

} // namespace

std::uint32_t GetTickCount32() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::uint64_t ms = std::uint64_t(now.tv_sec) * 1000u + std::uint64_t(now.tv_nsec) / 1000000u;
    return std::uint32_t(ms);
}

TDateTime EncodeDate(int year, int month, int day) {
    return double(DaysFromCivil(year, month, day) - DaysFromCivil(1899, 12, 30));
}

TDateTime Now() {
    const auto now = std::chrono::system_clock::now();
    const std::int64_t msUtc =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const std::time_t seconds = std::time_t(msUtc / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    const std::int64_t msLocal = msUtc + std::int64_t(local.tm_gmtoff) * 1000;
    const std::int64_t epochOffsetDays = -DaysFromCivil(1899, 12, 30);
    return double(epochOffsetDays) + double(msLocal) / double(MillisecondsPerDay);
}

std::int64_t MilliSecondsBetween(TDateTime a, TDateTime b) {
    const std::int64_t difference = ToMilliseconds(a) - ToMilliseconds(b);
    return difference < 0 ? -difference : difference;
}

} // namespace qn
