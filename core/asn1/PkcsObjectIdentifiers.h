#pragma once

#include "core/asn1/IDerObjectIdentifier.h"

namespace qn {

// PKCS #1 digest identifiers (RFC 8017, appendix B.1).
class TPkcsObjectIdentifiers {
  public:
    static void Boot();
    static void Finalize();
    static IDerObjectIdentifierPtr MD2, MD4, MD5;
};

} // namespace qn
