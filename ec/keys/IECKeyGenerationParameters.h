#pragma once

#include <memory>

#include "core/asn1/IDerObjectIdentifier.h"
#include "ec/keys/IKeyGenerationParameters.h"
#include "ec/params/IECDomainParameters.h"

namespace qn {

// Key generation parameters that name the curve: its domain parameters, and
// the identifier of the named parameter set when they were made from one.
class IECKeyGenerationParameters : public virtual IKeyGenerationParameters {
  public:
    virtual IECDomainParametersPtr GetDomainParameters() const = 0;
    // Null unless made from a parameter-set identifier.
    virtual IDerObjectIdentifierPtr GetPublicKeyParamSet() const = 0;
};

using IECKeyGenerationParametersPtr = std::shared_ptr<IECKeyGenerationParameters>;

} // namespace qn
