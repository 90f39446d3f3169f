#pragma once

#include <memory>

#include "ec/keys/IAsymmetricCipherKeyPair.h"
#include "ec/keys/IKeyGenerationParameters.h"

namespace qn {

// Makes key pairs from the parameters it was last initialised with.
class IAsymmetricCipherKeyPairGenerator {
  public:
    virtual ~IAsymmetricCipherKeyPairGenerator() = default;

    // May be called again; the new parameters replace the old.
    virtual void Init(const IKeyGenerationParametersPtr& parameters) = 0;
    // A fresh key pair from new random draws on every call.
    virtual IAsymmetricCipherKeyPairPtr GenerateKeyPair() = 0;
};

using IAsymmetricCipherKeyPairGeneratorPtr = std::shared_ptr<IAsymmetricCipherKeyPairGenerator>;

} // namespace qn
