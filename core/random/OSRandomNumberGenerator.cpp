/*
 * Forwards both draws to the process-wide TOSRandom source, so they raise its exceptions when it
 * is unbound or fails.
 */
#include "core/random/OSRandomNumberGenerator.h"

#include "core/random/OSRandom.h"

namespace qn {

void TOSRandomNumberGenerator::GetBytes(TBytes& data) {
    TOSRandom::GetBytes(data);
}

void TOSRandomNumberGenerator::GetNonZeroBytes(TBytes& data) {
    TOSRandom::GetNonZeroBytes(data);
}

} // namespace qn
