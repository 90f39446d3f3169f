/*
 * Validates and stores the parts shared by all elliptic-curve keys: an upper-cased algorithm name,
 * the domain parameters and, for named curves, the parameter-set identifier. Both constructors run
 * CheckedAlgorithmName inside the member initialisers, so a bad name or an absent curve throws
 * before any field is set. The identifier constructor gets its curve through LookupParameters,
 * which builds new domain parameters from the registry's entry. Equals and GetHashCode cover the
 * domain parameters and the base class's private flag; the key subclasses add their own values on
 * top.
 */
#include "ec/keys/ECKeyParameters.h"

#include <array>
#include <string_view>

#include "ec/keys/ECKeyPairGenerator.h"
#include "ec/params/ECDomainParameters.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"

namespace qn {

namespace {

// The algorithms an elliptic-curve key may be made for.
constexpr std::array<std::string_view, 7> AlgorithmNames{"EC",         "ECDSA", "ECDH",     "ECDHC",
                                                         "ECGOST3410", "ECMQV", "ECSCHNORR"};

// Upper-cases ASCII letters only; other bytes pass through unchanged, so "ecdsa" becomes "ECDSA"
// while "ecdsa2" becomes "ECDSA2" and then fails the lookup.
std::string AsciiUpperCase(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return text;
}

// The algorithm checks of both constructors: the name must not be empty, the
// curve's description (parameters or identifier) must be present, and the name
// must be known, in that order.
std::string CheckedAlgorithmName(const std::string& algorithm, bool curvePresent, const char* nilMessage) {
    if (algorithm.empty())
        throw EArgumentNilCryptoException("Algorithm Cannot be Empty");
    if (!curvePresent)
        throw EArgumentNilCryptoException(nilMessage);
    // Falgorithm stores the upper-cased form returned here, so a key made with "ecdh" reports
    // "ECDH".
    return TECKeyParameters::VerifyAlgorithmName(algorithm);
}

} // namespace

std::string TECKeyParameters::VerifyAlgorithmName(const std::string& algorithm) {
    const std::string upper = AsciiUpperCase(algorithm);
    // An exact match against the seven names after upper-casing; surrounding spaces are not
    // trimmed, so " EC" is rejected.
    for (const std::string_view name : AlgorithmNames)
        if (upper == name)
            return upper;
    // The message quotes the caller's original spelling, not the upper-cased one.
    throw EArgumentCryptoException(Format("Unrecognised Algorithm: \" %s, \"Algorithm", algorithm));
}

TECKeyParameters::TECKeyParameters(const std::string& algorithm, const IECDomainParametersPtr& parameters,
                                   bool privateKey)
    : TAsymmetricKeyParameter(privateKey),
      Falgorithm(CheckedAlgorithmName(algorithm, parameters != nullptr, "Parameter Cannot be Nil")),
      Fparameters(parameters) {}

// Falgorithm is declared before Fparameters, so its initialiser runs first. A null identifier is
// therefore reported by CheckedAlgorithmName with its own message, before LookupParameters sees
// it.
TECKeyParameters::TECKeyParameters(const std::string& algorithm,
                                   const IDerObjectIdentifierPtr& publicKeyParamSet, bool privateKey)
    : TAsymmetricKeyParameter(privateKey),
      Falgorithm(
          CheckedAlgorithmName(algorithm, publicKeyParamSet != nullptr, "PublicKeyParamSet Cannot be Nil")),
      Fparameters(LookupParameters(publicKeyParamSet)), FpublicKeyParamSet(publicKeyParamSet) {}

// Named curves come from the registry alone: there is no second table of
// curves outside it.
IECDomainParametersPtr TECKeyParameters::LookupParameters(const IDerObjectIdentifierPtr& publicKeyParamSet) {
    if (!publicKeyParamSet)
        throw EArgumentNilCryptoException("PublicKeyParamSet Cannot be Nil");
    // A null result means the registry has no curve under this identifier.
    const IX9ECParametersPtr ecp = TECKeyPairGenerator::FindECCurveByOid(publicKeyParamSet);
    if (!ecp)
        throw EArgumentCryptoException("OID Is Not a Valid Public Key Parameter Set  \"PublicKeyParamSet\"");
    // A new object is built on each call, so two keys made from the same identifier hold different
    // parameter objects. Equals compares them with Fparameters->Equals rather than by pointer.
    return std::make_shared<TECDomainParameters>(ecp->GetCurve(), ecp->GetG(), ecp->GetN(), ecp->GetH(),
                                                 ecp->GetSeed());
}

bool TECKeyParameters::Equals(const IAsymmetricKeyParameterPtr& other) const {
    // With virtual inheritance, the cast reaches the single shared interface subobject, so a key
    // compared with itself returns true at once.
    if (other.get() == static_cast<const IAsymmetricKeyParameter*>(this))
        return true;
    const auto key = std::dynamic_pointer_cast<IECKeyParameters>(other);
    // A null other, or a key that is not an elliptic-curve key, yields an empty cast and so false.
    // Fparameters is always present, because both constructors reject a missing curve.
    return key && Fparameters->Equals(key->GetParameters()) && TAsymmetricKeyParameter::Equals(other);
}

std::int32_t TECKeyParameters::GetHashCode() const {
    // Combines exactly the two values that Equals compares: the domain parameters and the private
    // flag.
    return Fparameters->GetHashCode() ^ TAsymmetricKeyParameter::GetHashCode();
}

} // namespace qn
