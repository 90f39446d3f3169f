#pragma once

#include "ec/keys/IAsymmetricCipherKeyPair.h"

namespace qn {

// Invariant: both keys are present, the public one is not private and the
// private one is. Immutable.
class TAsymmetricCipherKeyPair : public IAsymmetricCipherKeyPair {
  public:
    // Checks in argument order: an absent key raises
    // EArgumentNilCryptoException, a key of the wrong kind EArgumentCryptoException.
    TAsymmetricCipherKeyPair(const IAsymmetricKeyParameterPtr& publicParameter,
                             const IAsymmetricKeyParameterPtr& privateParameter);

    IAsymmetricKeyParameterPtr GetPrivate() const override { return FprivateParameter; }
    IAsymmetricKeyParameterPtr GetPublic() const override { return FpublicParameter; }

  private:
    IAsymmetricKeyParameterPtr FpublicParameter;
    IAsymmetricKeyParameterPtr FprivateParameter;
};

} // namespace qn
