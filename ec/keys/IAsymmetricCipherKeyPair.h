#pragma once

#include <memory>

#include "ec/keys/IAsymmetricKeyParameter.h"

namespace qn {

// A generated key pair: a private key and the public key that belongs to it.
class IAsymmetricCipherKeyPair {
  public:
    virtual ~IAsymmetricCipherKeyPair() = default;

    virtual IAsymmetricKeyParameterPtr GetPrivate() const = 0;
    virtual IAsymmetricKeyParameterPtr GetPublic() const = 0;
};

using IAsymmetricCipherKeyPairPtr = std::shared_ptr<IAsymmetricCipherKeyPair>;

} // namespace qn
