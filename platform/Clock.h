#pragma once

#include <cstdint>

namespace qn {

// Days since 1899-12-30 00:00 local time; the fraction is the time of day.
using TDateTime = double;

// Milliseconds since system start, wrapping at 2^32.
std::uint32_t GetTickCount32();

// The current local date and time.
TDateTime Now();

// The date-time of a calendar day at midnight (proleptic Gregorian calendar).
TDateTime EncodeDate(int year, int month, int day);

// The whole milliseconds between two date-times, never negative.
std::int64_t MilliSecondsBetween(TDateTime a, TDateTime b);

} // namespace qn
