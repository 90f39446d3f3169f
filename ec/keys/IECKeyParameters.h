#pragma once

#include <memory>
#include <string>

#include "core/asn1/IDerObjectIdentifier.h"
#include "ec/keys/IAsymmetricKeyParameter.h"
#include "ec/params/IECDomainParameters.h"

namespace qn {

// An elliptic-curve key: its algorithm name and domain parameters, and the
// identifier of the named parameter set when the key was made from one.
class IECKeyParameters : public virtual IAsymmetricKeyParameter {
  public:
    // Upper case, one of the names TECKeyParameters::VerifyAlgorithmName accepts.
    virtual std::string GetAlgorithmName() const = 0;
    // Null unless the key was made from a parameter-set identifier.
    virtual IDerObjectIdentifierPtr GetPublicKeyParamSet() const = 0;
    virtual IECDomainParametersPtr GetParameters() const = 0;
};

using IECKeyParametersPtr = std::shared_ptr<IECKeyParameters>;

} // namespace qn
