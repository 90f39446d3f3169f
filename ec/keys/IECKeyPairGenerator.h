#pragma once

#include <memory>

#include "ec/keys/IAsymmetricCipherKeyPairGenerator.h"

namespace qn {

// The elliptic-curve key-pair generator; it adds no operations of its own.
class IECKeyPairGenerator : public virtual IAsymmetricCipherKeyPairGenerator {};

using IECKeyPairGeneratorPtr = std::shared_ptr<IECKeyPairGenerator>;

} // namespace qn
