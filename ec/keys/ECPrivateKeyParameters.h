#pragma once

#include <string>

#include "ec/keys/ECKeyParameters.h"
#include "ec/keys/IECPrivateKeyParameters.h"

namespace qn {

// An elliptic-curve private key. Invariant: D is initialised; it is not
// compared with the order, so any value is accepted. Immutable. D is held as a
// secret value: its words, and those of every copy GetD hands out, are wiped
// when released.
class TECPrivateKeyParameters : public TECKeyParameters, public virtual IECPrivateKeyParameters {
  public:
    // The algorithm checks of TECKeyParameters first; then an uninitialised d
    // raises EArgumentNilCryptoException.
    TECPrivateKeyParameters(const TBigInteger& d, const IECDomainParametersPtr& parameters);
    TECPrivateKeyParameters(const std::string& algorithm, const TBigInteger& d,
                            const IECDomainParametersPtr& parameters);
    TECPrivateKeyParameters(const std::string& algorithm, const TBigInteger& d,
                            const IDerObjectIdentifierPtr& publicKeyParamSet);

    TBigInteger GetD() const override { return Fd; }

    // Same D and the key parameters' test.
    bool Equals(const IAsymmetricKeyParameterPtr& other) const override;
    std::int32_t GetHashCode() const override;

  private:
    TBigInteger Fd;
};

} // namespace qn
