#pragma once

#include <istream>
#include <memory>

#include "core/asn1/IAsn1Encodable.h"

namespace qn {

// Reading access to an octet string's contents.
class IAsn1OctetStringParser {
  public:
    virtual ~IAsn1OctetStringParser() = default;

    virtual IAsn1ObjectPtr ToAsn1Object() const = 0;
    virtual std::shared_ptr<std::istream> GetOctetStream() const = 0;
};

using IAsn1OctetStringParserPtr = std::shared_ptr<IAsn1OctetStringParser>;

} // namespace qn
