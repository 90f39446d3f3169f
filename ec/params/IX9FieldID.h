#pragma once

#include "core/asn1/IAsn1Encodable.h"
#include "core/asn1/IDerObjectIdentifier.h"

namespace qn {

// X9.62's FieldID: the field type and the value that describes the field.
class IX9FieldID : public virtual IAsn1Encodable {
  public:
    virtual IDerObjectIdentifierPtr GetIdentifier() const = 0;
    virtual IAsn1EncodablePtr GetParameters() const = 0;
};

using IX9FieldIDPtr = std::shared_ptr<IX9FieldID>;

} // namespace qn
