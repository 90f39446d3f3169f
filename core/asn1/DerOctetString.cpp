/*
 * Writes an octet string's DER form under universal tag 4, either from the value's own octets or
 * from a range of a caller's array.
 */
#include "core/asn1/DerOctetString.h"

#include "core/asn1/DerOutputStream.h"

namespace qn {

TDerOctetString::TDerOctetString(TBytes str) : TAsn1OctetString(std::move(str)) {}

TDerOctetString::TDerOctetString(const IAsn1Encodable& obj) : TAsn1OctetString(obj) {}

void TDerOctetString::Encode(TDerOutputStream& out) const {
    // WriteEncoded puts the definite length between the tag byte and the octets.
    out.WriteEncoded(4, GetOctets());
}

void TDerOctetString::Encode(TDerOutputStream& out, const TBytes& bytes, std::int32_t offset,
                             std::int32_t length) {
    out.WriteEncoded(4, bytes, offset, length);
}

} // namespace qn
