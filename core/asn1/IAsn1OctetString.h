#pragma once

#include <istream>
#include <string>

#include "core/asn1/IAsn1Object.h"
#include "core/asn1/IAsn1OctetStringParser.h"

namespace qn {

class IAsn1OctetString;
using IAsn1OctetStringPtr = std::shared_ptr<IAsn1OctetString>;

// An ASN.1 OCTET STRING: a non-empty array of octets.
class IAsn1OctetString : public virtual IAsn1Object {
  public:
    virtual TBytes GetStr() const = 0;
    virtual TBytes GetOctets() const = 0;
    // A stream reading the octets from their start.
    virtual std::shared_ptr<std::istream> GetOctetStream() const = 0;
    // The octet string itself, as its parser.
    virtual IAsn1OctetStringParserPtr GetParser() const = 0;
    // "#" and the octets in upper-case hex.
    virtual std::string ToString() const = 0;
};

// The DER form of an octet string.
class IDerOctetString : public virtual IAsn1OctetString {};

using IDerOctetStringPtr = std::shared_ptr<IDerOctetString>;

} // namespace qn
