/*
 * Keeps the process-wide inversion count in one atomic; relaxed ordering keeps increments whole
 * but orders no other memory.
 */
#include "ec/field/InversionCounter.h"

#include <atomic>

namespace qn {

namespace {
std::atomic<std::uint64_t> inversions{0};
}

std::uint64_t TInversionCounter::Count() {
    return inversions.load(std::memory_order_relaxed);
}

void TInversionCounter::Increment() {
    inversions.fetch_add(1, std::memory_order_relaxed);
}

} // namespace qn
