/*
 * Builds EC key generation parameters whose strength is the bit length of the curve order n taken
 * from the domain parameters.
 */
#include "ec/keys/ECKeyGenerationParameters.h"

#include <utility>

#include "ec/keys/ECKeyParameters.h"
#include "platform/Exceptions.h"

namespace qn {

namespace {

// Runs inside the base initialiser, so a null domain is refused before the base class receives the
// random generator.
std::int32_t StrengthOf(const IECDomainParametersPtr& domainParameters) {
    if (!domainParameters)
        throw EArgumentNilCryptoException("DomainParameters Cannot be Nil");
    return domainParameters->GetN().GetBitLength();
}

} // namespace

TECKeyGenerationParameters::TECKeyGenerationParameters(const IECDomainParametersPtr& domainParameters,
                                                       ISecureRandomPtr random)
    : TKeyGenerationParameters(std::move(random), StrengthOf(domainParameters)),
      FdomainParams(domainParameters) {}

// The registry lookup feeds the domain constructor, so its exceptions come first and the
// identifier is stored only after success.
TECKeyGenerationParameters::TECKeyGenerationParameters(const IDerObjectIdentifierPtr& publicKeyParamSet,
                                                       ISecureRandomPtr random)
    : TECKeyGenerationParameters(TECKeyParameters::LookupParameters(publicKeyParamSet), std::move(random)) {
    // Assigned in the body because a delegating constructor may initialise no other member.
    FpublicKeyParamSet = publicKeyParamSet;
}

} // namespace qn
