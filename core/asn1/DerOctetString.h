#pragma once

#include "core/asn1/Asn1OctetString.h"

namespace qn {

class TDerOctetString : public TAsn1OctetString, public IDerOctetString {
  public:
    explicit TDerOctetString(TBytes str);
    explicit TDerOctetString(const IAsn1Encodable& obj);

    void Encode(TDerOutputStream& out) const override;
    // Writes bytes[offset .. offset + length) as an octet string.
    static void Encode(TDerOutputStream& out, const TBytes& bytes, std::int32_t offset, std::int32_t length);
};

} // namespace qn
