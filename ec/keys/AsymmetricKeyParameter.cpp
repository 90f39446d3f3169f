/*
 * Equality looks only at the private flag; a null other is unequal.
 */
#include "ec/keys/AsymmetricKeyParameter.h"

namespace qn {

bool TAsymmetricKeyParameter::Equals(const IAsymmetricKeyParameterPtr& other) const {
    return other && other->GetIsPrivate() == FprivateKey;
}

} // namespace qn
