#include "ec/keys/ECKeyPairGenerator.h"

#include <bit>
#include <cassert>

#include "core/securerandom/SecureRandom.h"
#include "ec/keys/AsymmetricCipherKeyPair.h"
#include "ec/keys/ECKeyParameters.h"
#include "ec/keys/ECPrivateKeyParameters.h"
#include "ec/keys/ECPublicKeyParameters.h"
#include "ec/keys/IECKeyGenerationParameters.h"
#include "ec/multiplier/FixedPointCombMultiplier.h"
#include "ec/params/SecNamedCurves.h"
#include "ec/params/SecObjectIdentifiers.h"
#include "ec/params/X9ObjectIdentifiers.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"

namespace qn {

namespace {

std::string CheckedAlgorithm(const std::string& algorithm) {
    if (algorithm.empty())
        throw EArgumentNilCryptoException("Algorithm Cannot be Empty");
    return TECKeyParameters::VerifyAlgorithmName(algorithm);
}

} // namespace

TECKeyPairGenerator::TECKeyPairGenerator() : TECKeyPairGenerator("EC") {}

TECKeyPairGenerator::TECKeyPairGenerator(const std::string& algorithm)
    : Falgorithm(CheckedAlgorithm(algorithm)) {}

IDerObjectIdentifierPtr TECKeyPairGenerator::ParameterSetOfStrength(std::int32_t strength) {
    switch (strength) {
    case 192:
        return TX9ObjectIdentifiers::Prime192v1;
    case 224:
        return TSecObjectIdentifiers::SecP224r1;
    case 239:
        return TX9ObjectIdentifiers::Prime239v1;
    case 256:
        return TX9ObjectIdentifiers::Prime256v1;
    case 384:
        return TSecObjectIdentifiers::SecP384r1;
    case 521:
        return TSecObjectIdentifiers::SecP521r1;
    default:
        throw EInvalidParameterCryptoException(Format("Unknown Key Size \"%d\"", strength));
    }
}

void TECKeyPairGenerator::Init(const IKeyGenerationParametersPtr& parameters) {
    if (!parameters)
        throw EArgumentNilCryptoException("Parameters Cannot be Nil");
    IDerObjectIdentifierPtr paramSet;
    IECDomainParametersPtr domain;
    if (const auto ecParameters = std::dynamic_pointer_cast<IECKeyGenerationParameters>(parameters)) {
        paramSet = ecParameters->GetPublicKeyParamSet();
        domain = ecParameters->GetDomainParameters();
    } else {
        // A curve the registry does not hold is refused here rather than
        // surfacing later as domain parameters without a curve.
        paramSet = ParameterSetOfStrength(parameters->GetStrength());
        domain = TECKeyParameters::LookupParameters(paramSet);
    }
    ISecureRandomPtr random = parameters->GetRandom();
    if (!random)
        random = std::make_shared<TSecureRandom>();
    FpublicKeyParamSet = paramSet;
    Fparameters = domain;
    Frandom = random;
}

// 3d xor d has a one bit for every non-zero digit of d's non-adjacent form.
// Formed word by word from the least significant end, so that no value
// derived from the key (2d, 3d, 3d xor d) is ever stored: only the count
// leaves. The word of 3d above d's top word is the last carry.
std::int32_t TECKeyPairGenerator::NafWeight(const TBigInteger& d) {
    assert(d.GetSignValue() >= 0 && "drawn scalars are not negative");
    const TMagnitude& words = d.GetMagnitude(); // most significant word first
    std::uint64_t carry = 0;
    std::int32_t weight = 0;
    for (std::size_t i = words.size(); i-- > 0;) {
        const std::uint64_t triple = 3 * std::uint64_t(words[i]) + carry;
        weight += std::popcount(std::uint32_t(triple) ^ words[i]);
        carry = triple >> 32;
    }
    return weight + std::popcount(carry);
}

TBigInteger TECKeyPairGenerator::DrawPrivateScalar(const TBigInteger& n) {
    // A scalar with few non-zero NAF digits is rejected: it would make the
    // key easier to find than a uniform one.
    const std::int32_t bitLength = n.GetBitLength();
    const std::int32_t minWeight = bitLength >> 2;
    for (std::int32_t draw = 0; draw < MaxScalarDraws; ++draw) {
        TBigInteger d(bitLength, *Frandom);
        if (d.CompareTo(TBigInteger::Two()) < 0 || d.CompareTo(n) >= 0)
            continue;
        if (NafWeight(d) < minWeight)
            continue;
        return d;
    }
    throw EInvalidOperationCryptoException(Format(
        "No private key found in %d draws: the random source or the curve order is broken", MaxScalarDraws));
}

IAsymmetricCipherKeyPairPtr TECKeyPairGenerator::GenerateKeyPair() {
    if (!Fparameters || !Frandom)
        throw EInvalidOperationCryptoException("EC Key Pair Generator Not Initialised: Call Init First");
    const TBigInteger d = DrawPrivateScalar(Fparameters->GetN());
    const IECPointPtr q = CreateBasePointMultiplier()->Multiply(Fparameters->GetG(), d);
    // The private key is made first.
    IAsymmetricKeyParameterPtr privateKey, publicKey;
    if (FpublicKeyParamSet) {
        privateKey = std::make_shared<TECPrivateKeyParameters>(Falgorithm, d, FpublicKeyParamSet);
        publicKey = std::make_shared<TECPublicKeyParameters>(Falgorithm, q, FpublicKeyParamSet);
    } else {
        privateKey = std::make_shared<TECPrivateKeyParameters>(Falgorithm, d, Fparameters);
        publicKey = std::make_shared<TECPublicKeyParameters>(Falgorithm, q, Fparameters);
    }
    return std::make_shared<TAsymmetricCipherKeyPair>(publicKey, privateKey);
}

IECMultiplierPtr TECKeyPairGenerator::CreateBasePointMultiplier() {
    return std::make_shared<TFixedPointCombMultiplier>();
}

IX9ECParametersPtr TECKeyPairGenerator::FindECCurveByOid(const IDerObjectIdentifierPtr& oid) {
    return TSecNamedCurves::GetByOid(oid);
}

IECPublicKeyParametersPtr
TECKeyPairGenerator::GetCorrespondingPublicKey(const IECPrivateKeyParametersPtr& privKey) {
    if (!privKey)
        throw EArgumentNilCryptoException("PrivKey Cannot be Nil");
    const IECDomainParametersPtr ec = privKey->GetParameters();
    const IECPointPtr q = TFixedPointCombMultiplier().Multiply(ec->GetG(), privKey->GetD());
    if (const IDerObjectIdentifierPtr paramSet = privKey->GetPublicKeyParamSet())
        return std::make_shared<TECPublicKeyParameters>(privKey->GetAlgorithmName(), q, paramSet);
    return std::make_shared<TECPublicKeyParameters>(privKey->GetAlgorithmName(), q, ec);
}

} // namespace qn
