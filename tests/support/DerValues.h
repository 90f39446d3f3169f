#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/asn1/DerInteger.h"
#include "core/asn1/DerObjectIdentifier.h"
#include "core/asn1/DerOctetString.h"
#include "core/encoding/Hex.h"

namespace qn::test {

// DER values as tests write them.

// An OCTET STRING of the bytes written in hexadecimal.
inline IAsn1EncodablePtr Octets(const std::string& hex) {
    return std::make_shared<TDerOctetString>(THex::Decode(hex));
}

// An INTEGER of the value.
inline IAsn1EncodablePtr Integer(std::int32_t value) {
    return std::make_shared<TDerInteger>(value);
}
inline IAsn1EncodablePtr Integer(const TBigInteger& value) {
    return std::make_shared<TDerInteger>(value);
}

// An OBJECT IDENTIFIER from its dotted text.
inline IDerObjectIdentifierPtr Oid(const std::string& text) {
    return std::make_shared<TDerObjectIdentifier>(text);
}

} // namespace qn::test
