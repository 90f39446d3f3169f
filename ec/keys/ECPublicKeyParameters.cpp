/*
 * Builds elliptic-curve public keys. The algorithm and curve checks go to TECKeyParameters;
 * CheckedNormalizedQ then checks the point Q and stores its affine form. The two-argument
 * constructor delegates with "EC". Equals and GetHashCode add Q to the base class's test.
 */
#include "ec/keys/ECPublicKeyParameters.h"

#include "platform/Exceptions.h"

namespace qn {

namespace {

// Checks run in order: null, then the point at infinity, then curve membership. Infinity is
// rejected before Normalize is called on it.
IECPointPtr CheckedNormalizedQ(const IECPointPtr& q) {
    if (!q)
        throw EArgumentNilCryptoException("Q Cannot be Nil");
    if (q->GetIsInfinity())
        throw EArgumentCryptoException("Point at Infinity \"Q\"");
    // The stored Q is the normalised point, not the caller's object, and the curve test runs on
    // that normalised form.
    IECPointPtr normalized = q->Normalize();
    if (!normalized->IsValid())
        throw EArgumentCryptoException("Point Not on Curve \"Q\"");
    return normalized;
}

} // namespace

TECPublicKeyParameters::TECPublicKeyParameters(const IECPointPtr& q, const IECDomainParametersPtr& parameters)
    : TECPublicKeyParameters("EC", q, parameters) {}

TECPublicKeyParameters::TECPublicKeyParameters(const std::string& algorithm, const IECPointPtr& q,
                                               const IECDomainParametersPtr& parameters)
    : TECKeyParameters(algorithm, parameters, false), Fq(CheckedNormalizedQ(q)) {}

TECPublicKeyParameters::TECPublicKeyParameters(const std::string& algorithm, const IECPointPtr& q,
                                               const IDerObjectIdentifierPtr& publicKeyParamSet)
    : TECKeyParameters(algorithm, publicKeyParamSet, false), Fq(CheckedNormalizedQ(q)) {}

bool TECPublicKeyParameters::Equals(const IAsymmetricKeyParameterPtr& other) const {
    if (other.get() == static_cast<const IAsymmetricKeyParameter*>(this))
        return true;
    const auto key = std::dynamic_pointer_cast<IECPublicKeyParameters>(other);
    // Points are compared with the point's own Equals after the cast, then the base test checks
    // the domain parameters and flag.
    return key && Fq->Equals(key->GetQ()) && TECKeyParameters::Equals(other);
}

std::int32_t TECPublicKeyParameters::GetHashCode() const {
    return Fq->GetHashCode() ^ TECKeyParameters::GetHashCode();
}

} // namespace qn
