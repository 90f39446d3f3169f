#pragma once

#include "core/asn1/IAsn1Encodable.h"

namespace qn {

class TDerOutputStream;

// An ASN.1 value itself: its own equality, hash and DER output.
class IAsn1Object : public virtual IAsn1Encodable {
  public:
    virtual bool Asn1Equals(const IAsn1Object& other) const = 0;
    virtual std::int32_t Asn1GetHashCode() const = 0;
    virtual void Encode(TDerOutputStream& out) const = 0;
};

} // namespace qn
