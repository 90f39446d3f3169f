#pragma once

#include <string>

#include "core/asn1/IAsn1Object.h"
#include "core/bigint/BigInteger.h"

namespace qn {

// An ASN.1 INTEGER in its minimal two's-complement form.
class IDerInteger : public virtual IAsn1Object {
  public:
    virtual TBytes GetBytes() const = 0;
    // The bytes read as an unsigned magnitude.
    virtual TBigInteger GetPositiveValue() const = 0;
    // The bytes read as a signed value.
    virtual TBigInteger GetValue() const = 0;
    virtual std::string ToString() const = 0;
};

using IDerIntegerPtr = std::shared_ptr<IDerInteger>;

} // namespace qn
