#pragma once

#include <cstdint>

#include "core/asn1/IAsn1Object.h"

namespace qn {

// A value under a context-specific tag [n] (X.680, section 31.2). Explicitly
// tagged, the tag wraps the inner value's whole encoding; implicitly tagged,
// it takes the place of the inner value's own tag. A reader that does not know
// the inner type holds an implicitly tagged primitive value as an octet string
// of its contents, and a constructed one as a sequence of its parts.
class IAsn1TaggedObject : public virtual IAsn1Object {
  public:
    virtual std::int32_t GetTagNo() const = 0;
    virtual bool IsExplicit() const = 0;
    // The inner value; never none.
    virtual IAsn1ObjectPtr GetObject() const = 0;
};

using IAsn1TaggedObjectPtr = std::shared_ptr<IAsn1TaggedObject>;

} // namespace qn
