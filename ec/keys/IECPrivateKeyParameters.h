#pragma once

#include <memory>

#include "core/bigint/BigInteger.h"
#include "ec/keys/IECKeyParameters.h"

namespace qn {

// An elliptic-curve private key: the secret scalar D.
class IECPrivateKeyParameters : public virtual IECKeyParameters {
  public:
    // A copy of the scalar; it is key material and must not be logged.
    virtual TBigInteger GetD() const = 0;
};

using IECPrivateKeyParametersPtr = std::shared_ptr<IECPrivateKeyParameters>;

} // namespace qn
