#pragma once

#include <string>

#include "core/asn1/IAsn1Object.h"

namespace qn {

class IDerObjectIdentifier;
using IDerObjectIdentifierPtr = std::shared_ptr<IDerObjectIdentifier>;

// An object identifier: validated dotted decimal text and its DER body.
class IDerObjectIdentifier : public virtual IAsn1Object {
  public:
    virtual std::string GetId() const = 0;
    // The DER contents octets (X.690, section 8.19); computed once.
    virtual TBytes GetBody() const = 0;
    // This identifier with branchID appended; an invalid branch raises
    // EArgumentCryptoException.
    virtual IDerObjectIdentifierPtr Branch(const std::string& branchID) const = 0;
    // True when this identifier lies strictly below stem.
    virtual bool On(const IDerObjectIdentifier& stem) const = 0;
    virtual std::string ToString() const = 0;
};

} // namespace qn
