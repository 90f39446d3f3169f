/*
 * Builds elliptic-curve private keys. The algorithm and curve checks go to TECKeyParameters; this
 * file then checks that the scalar d is initialised, stores a copy and marks it secret. The
 * two-argument constructor delegates with the name "EC". Equals and GetHashCode put D in front of
 * the base class's test.
 */
#include "ec/keys/ECPrivateKeyParameters.h"

#include "platform/Exceptions.h"
#include "platform/Format.h"

namespace qn {

namespace {

// Runs in Fd's initialiser, after the base constructor, so an algorithm or curve error is reported
// before an uninitialised d.
const TBigInteger& CheckedD(const TBigInteger& d) {
    if (!d.GetIsInitialized())
        throw EArgumentNilCryptoException(Format("BigInteger Not Initialized \"%s\"", "d"));
    return d;
}

} // namespace

TECPrivateKeyParameters::TECPrivateKeyParameters(const TBigInteger& d,
                                                 const IECDomainParametersPtr& parameters)
    : TECPrivateKeyParameters("EC", d, parameters) {}

TECPrivateKeyParameters::TECPrivateKeyParameters(const std::string& algorithm, const TBigInteger& d,
                                                 const IECDomainParametersPtr& parameters)
    : TECKeyParameters(algorithm, parameters, true), Fd(CheckedD(d)) {
    // Only the stored copy is marked secret; this code does not mark the caller's d.
    Fd.MarkSecret();
}

TECPrivateKeyParameters::TECPrivateKeyParameters(const std::string& algorithm, const TBigInteger& d,
                                                 const IDerObjectIdentifierPtr& publicKeyParamSet)
    : TECKeyParameters(algorithm, publicKeyParamSet, true), Fd(CheckedD(d)) {
    Fd.MarkSecret();
}

bool TECPrivateKeyParameters::Equals(const IAsymmetricKeyParameterPtr& other) const {
    if (other.get() == static_cast<const IAsymmetricKeyParameter*>(this))
        return true;
    const auto key = std::dynamic_pointer_cast<IECPrivateKeyParameters>(other);
    // D is compared first; the base test then checks the domain parameters and the private flag.
    return key && Fd.Equals(key->GetD()) && TECKeyParameters::Equals(other);
}

std::int32_t TECPrivateKeyParameters::GetHashCode() const {
    // XORs D's hash with the base hash, matching the values Equals compares.
    return Fd.GetHashCode() ^ TECKeyParameters::GetHashCode();
}

} // namespace qn
