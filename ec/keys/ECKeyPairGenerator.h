#pragma once

#include <string>

#include "core/asn1/IDerObjectIdentifier.h"
#include "ec/keys/IECKeyPairGenerator.h"
#include "ec/keys/IECPrivateKeyParameters.h"
#include "ec/keys/IECPublicKeyParameters.h"
#include "ec/params/IECDomainParameters.h"
#include "ec/params/IX9ECParameters.h"
#include "ec/point/IECMultiplier.h"

namespace qn {

// Makes elliptic-curve key pairs: a private scalar d drawn uniformly from the
// integers 2 <= d < n whose non-adjacent form has at least bitLength(n) / 4
// non-zero digits, and the public point Q = d * G.
//
// State: the algorithm name is set by the constructor; the domain parameters,
// the parameter-set identifier (absent unless named) and the random generator
// are empty until Init, which may be called again and replaces them. Used by
// one thread at a time; holds no lock.
class TECKeyPairGenerator : public IECKeyPairGenerator {
  public:
    // The algorithm "EC".
    TECKeyPairGenerator();
    // An empty name raises EArgumentNilCryptoException, a name outside
    // TECKeyParameters::VerifyAlgorithmName's table EArgumentCryptoException.
    explicit TECKeyPairGenerator(const std::string& algorithm);

    // EC key generation parameters give the domain parameters; plain ones name
    // a curve by their strength: 384 secp384r1, 521 secp521r1 (192, 224, 239
    // and 256 name X9.62 and SEC 2 curves that the registry does not hold and
    // raise EArgumentCryptoException), any other EInvalidParameterCryptoException.
    // Without a random generator in the parameters a new TSecureRandom is used.
    // Absent parameters raise EArgumentNilCryptoException. A failing Init
    // leaves the generator as it was.
    void Init(const IKeyGenerationParametersPtr& parameters) override;
    // Raises EInvalidOperationCryptoException before Init, and when
    // MaxScalarDraws draws in a row were all refused.
    IAsymmetricCipherKeyPairPtr GenerateKeyPair() override;

    // Draws of the private scalar before GenerateKeyPair gives up. A draw is
    // refused when it lies outside 2 <= d < n or its NAF weight is too low. For
    // an order of 3 or more at least one uniform draw in four is accepted (for
    // secp256k1 all but about one in 2^128), so a good source is refused this
    // many times in a row with a chance below (3/4)^10000; only a broken random
    // source or an order below 3 comes to it.
    static constexpr std::int32_t MaxScalarDraws = 10000;

    std::string GetAlgorithmName() const { return Falgorithm; }

    // The named-curve registry's parameter set for the identifier, or none.
    static IX9ECParametersPtr FindECCurveByOid(const IDerObjectIdentifierPtr& oid);
    // The public key that belongs to a private key.
    static IECPublicKeyParametersPtr GetCorrespondingPublicKey(const IECPrivateKeyParametersPtr& privKey);

  protected:
    // The multiplier that computes d * G: a new fixed-point comb.
    virtual IECMultiplierPtr CreateBasePointMultiplier();

  private:
    static IDerObjectIdentifierPtr ParameterSetOfStrength(std::int32_t strength);
    static std::int32_t NafWeight(const TBigInteger& d);
    // One NextBytes draw of bitLength(n) bits per attempt, never reduced.
    TBigInteger DrawPrivateScalar(const TBigInteger& n);

    std::string Falgorithm;
    IECDomainParametersPtr Fparameters;
    IDerObjectIdentifierPtr FpublicKeyParamSet;
    ISecureRandomPtr Frandom;
};

} // namespace qn
