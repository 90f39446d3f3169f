#pragma once

#include "core/asn1/IDerObjectIdentifier.h"

namespace qn {

// The OIW identifier of SHA-1 (RFC 3279, section 2.1).
class TOiwObjectIdentifiers {
  public:
    static void Boot();
    static void Finalize();
    static IDerObjectIdentifierPtr IdSha1;
};

} // namespace qn
