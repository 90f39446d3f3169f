/*
 * Both keys are checked before the pair stores them, so a pair with a missing or misplaced key is
 * never built.
 */
#include "ec/keys/AsymmetricCipherKeyPair.h"

#include "platform/Exceptions.h"

namespace qn {

namespace {

const IAsymmetricKeyParameterPtr& CheckedPublic(const IAsymmetricKeyParameterPtr& key) {
    if (!key)
        throw EArgumentNilCryptoException("PublicParameter Cannot be Nil");
    // A present key whose private flag is set cannot be the public half.
    if (key->GetIsPrivate())
        throw EArgumentCryptoException("Expected a Public Key \"publicParameter\"");
    return key;
}

const IAsymmetricKeyParameterPtr& CheckedPrivate(const IAsymmetricKeyParameterPtr& key) {
    if (!key)
        throw EArgumentNilCryptoException("PrivateParameter Cannot be Nil");
    if (!key->GetIsPrivate())
        throw EArgumentCryptoException("Expected a Private Key \"privateParameter\"");
    return key;
}

} // namespace

// Members initialise in declaration order, public then private, so when both keys are wrong the
// public key's exception is the one raised.
TAsymmetricCipherKeyPair::TAsymmetricCipherKeyPair(const IAsymmetricKeyParameterPtr& publicParameter,
                                                   const IAsymmetricKeyParameterPtr& privateParameter)
    : FpublicParameter(CheckedPublic(publicParameter)), FprivateParameter(CheckedPrivate(privateParameter)) {}

} // namespace qn
