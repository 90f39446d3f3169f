/*
 * Fills byte buffers for callers of the generator by forwarding each request unchanged to the
 * static operating-system source.
 */
#include "core/OSRandomNumberGenerator.h"

#include "core/OSRandom.h"

namespace qn {

void TOSRandomNumberGenerator::GetBytes(TBytes& data) {
    TOSRandom::GetBytes(data);
}

void TOSRandomNumberGenerator::GetNonZeroBytes(TBytes& data) {
    TOSRandom::GetNonZeroBytes(data);
}

} // namespace qn
