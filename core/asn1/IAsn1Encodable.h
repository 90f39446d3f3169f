#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Types.h"

namespace qn {

class IAsn1Object;
using IAsn1ObjectPtr = std::shared_ptr<IAsn1Object>;

// A value that has an ASN.1 form.
class IAsn1Encodable {
  public:
    virtual ~IAsn1Encodable() = default;

    virtual IAsn1ObjectPtr ToAsn1Object() const = 0;
    // Tag, length and contents of the ASN.1 form.
    virtual TBytes GetEncoded() const = 0;
    virtual TBytes GetEncoded(const std::string& encoding) const = 0;
    virtual TBytes GetDerEncoded() const = 0;
    // True for the same object, false for none, otherwise the ASN.1 forms'
    // Asn1Equals.
    virtual bool Equals(const IAsn1Encodable* other) const = 0;
    virtual std::int32_t GetHashCode() const = 0;
};

using IAsn1EncodablePtr = std::shared_ptr<IAsn1Encodable>;

} // namespace qn
