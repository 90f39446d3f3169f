#pragma once

#include <string>

#include "ec/keys/ECKeyParameters.h"
#include "ec/keys/IECPublicKeyParameters.h"

namespace qn {

// An elliptic-curve public key. Invariant: Q is present, affine, on the curve
// (cofactor test included) and not the point at infinity. Immutable.
class TECPublicKeyParameters : public TECKeyParameters, public virtual IECPublicKeyParameters {
  public:
    // The algorithm checks of TECKeyParameters first; then an absent Q raises
    // EArgumentNilCryptoException, and Q at infinity or off the curve
    // EArgumentCryptoException.
    TECPublicKeyParameters(const IECPointPtr& q, const IECDomainParametersPtr& parameters);
    TECPublicKeyParameters(const std::string& algorithm, const IECPointPtr& q,
                           const IECDomainParametersPtr& parameters);
    TECPublicKeyParameters(const std::string& algorithm, const IECPointPtr& q,
                           const IDerObjectIdentifierPtr& publicKeyParamSet);

    IECPointPtr GetQ() const override { return Fq; }

    // Same Q and the key parameters' test.
    bool Equals(const IAsymmetricKeyParameterPtr& other) const override;
    std::int32_t GetHashCode() const override;

  private:
    IECPointPtr Fq;
};

} // namespace qn
