/*
 * Holds the random generator and the key strength for key generation, and rejects a missing
 * generator or a strength below 1 when constructed.
 */
#include "ec/keys/KeyGenerationParameters.h"

#include <utility>

#include "platform/Exceptions.h"
#include "platform/Format.h"

namespace qn {

namespace {

// The generator is checked first, so a null generator with strength 0 reports the generator. A
// strength of 1 is accepted.
ISecureRandomPtr CheckedRandom(ISecureRandomPtr random, std::int32_t strength) {
    if (!random)
        throw EArgumentNilCryptoException("Random Class Instance Can't Be Nil");
    if (strength < 1)
        throw EArgumentCryptoException(
            Format("Strength Must Be Greater Than Zero But Was Given %d", strength));
    return random;
}

} // namespace

TKeyGenerationParameters::TKeyGenerationParameters(ISecureRandomPtr random, std::int32_t strength)
    : FRandom(CheckedRandom(std::move(random), strength)), FStrength(strength) {}

} // namespace qn
