#pragma once

#include "core/asn1/IAsn1Encodable.h"
#include "ec/point/IECPoint.h"

namespace qn {

// A curve point kept as its encoding (X9.62 ECPoint, an OCTET STRING) and
// decoded on first use.
class IX9ECPoint : public virtual IAsn1Encodable {
  public:
    virtual TBytes GetPointEncoding() const = 0;
    // True when the encoding is one of the compressed forms (02 or 03 || X).
    virtual bool GetIsPointCompressed() const = 0;
    // The point, normalised; decoded through the curve on the first call.
    virtual IECPointPtr GetPoint() = 0;
};

using IX9ECPointPtr = std::shared_ptr<IX9ECPoint>;

} // namespace qn
