#pragma once

#include <string>

#include "ec/keys/AsymmetricKeyParameter.h"
#include "ec/keys/IECKeyParameters.h"

namespace qn {

// The common part of the elliptic-curve keys. Invariant: the algorithm name is
// one of VerifyAlgorithmName's, upper case; the domain parameters are present;
// the parameter-set identifier is present only when the key was made from one.
// Made only through the public and private key classes; immutable.
class TECKeyParameters : public TAsymmetricKeyParameter, public virtual IECKeyParameters {
  public:
    // The name in upper case (ASCII letters only) when it is one of "EC",
    // "ECDSA", "ECDH", "ECDHC", "ECGOST3410", "ECMQV" or "ECSCHNORR";
    // otherwise EArgumentCryptoException naming what the caller passed.
    static std::string VerifyAlgorithmName(const std::string& algorithm);
    // New domain parameters of the registry's curve under the identifier, made
    // afresh on every call. An absent identifier raises
    // EArgumentNilCryptoException, one the registry does not hold
    // EArgumentCryptoException.
    static IECDomainParametersPtr LookupParameters(const IDerObjectIdentifierPtr& publicKeyParamSet);

    std::string GetAlgorithmName() const override { return Falgorithm; }
    IDerObjectIdentifierPtr GetPublicKeyParamSet() const override { return FpublicKeyParamSet; }
    IECDomainParametersPtr GetParameters() const override { return Fparameters; }

    // Same domain parameters and the same private flag.
    bool Equals(const IAsymmetricKeyParameterPtr& other) const override;
    std::int32_t GetHashCode() const override;

  protected:
    // Checks in this order: an empty algorithm name, absent parameters
    // (both EArgumentNilCryptoException), then the name itself.
    TECKeyParameters(const std::string& algorithm, const IECDomainParametersPtr& parameters, bool privateKey);
    // The same with an absent identifier in place of absent parameters; then
    // the parameters are looked up.
    TECKeyParameters(const std::string& algorithm, const IDerObjectIdentifierPtr& publicKeyParamSet,
                     bool privateKey);

  private:
    std::string Falgorithm;
    IECDomainParametersPtr Fparameters;
    IDerObjectIdentifierPtr FpublicKeyParamSet;
};

} // namespace qn
