#pragma once

#include "core/BigInteger.h"
#include "core/IAsn1Encodable.h"
#include "ec/IX9FieldID.h"

namespace qn {

// A named curve's parameter set in the form of ANSI X9.62. The operations
// that hand out the curve and its base point join this interface with the
// curve classes.
class IX9ECParameters : public virtual IAsn1Encodable {
  public:
    virtual TBigInteger GetH() const = 0;
    virtual TBigInteger GetN() const = 0;
    virtual IX9FieldIDPtr GetFieldIDEntry() const = 0;
    // Empty when the curve has no seed (secp256k1 has none).
    virtual TBytes GetSeed() const = 0;
};

using IX9ECParametersPtr = std::shared_ptr<IX9ECParameters>;

} // namespace qn
