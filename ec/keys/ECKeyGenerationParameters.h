#pragma once

#include "ec/keys/IECKeyGenerationParameters.h"
#include "ec/keys/KeyGenerationParameters.h"

namespace qn {

// Key generation on a given curve: the strength is the bit length of the
// order n. Invariant: the domain parameters are present; the identifier only
// when they were made from one. Immutable.
class TECKeyGenerationParameters : public TKeyGenerationParameters,
                                   public virtual IECKeyGenerationParameters {
  public:
    // Absent domain parameters raise EArgumentNilCryptoException before the
    // random generator is checked.
    TECKeyGenerationParameters(const IECDomainParametersPtr& domainParameters, ISecureRandomPtr random);
    // The registry curve's parameters (TECKeyParameters::LookupParameters and
    // its exceptions) and the identifier.
    TECKeyGenerationParameters(const IDerObjectIdentifierPtr& publicKeyParamSet, ISecureRandomPtr random);

    IECDomainParametersPtr GetDomainParameters() const override { return FdomainParams; }
    IDerObjectIdentifierPtr GetPublicKeyParamSet() const override { return FpublicKeyParamSet; }

  private:
    IECDomainParametersPtr FdomainParams;
    IDerObjectIdentifierPtr FpublicKeyParamSet;
};

} // namespace qn
