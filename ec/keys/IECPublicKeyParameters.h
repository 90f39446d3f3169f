#pragma once

#include <memory>

#include "ec/keys/IECKeyParameters.h"

namespace qn {

// An elliptic-curve public key: the point Q, affine, on the curve and not the
// point at infinity.
class IECPublicKeyParameters : public virtual IECKeyParameters {
  public:
    virtual IECPointPtr GetQ() const = 0;
};

using IECPublicKeyParametersPtr = std::shared_ptr<IECPublicKeyParameters>;

} // namespace qn
