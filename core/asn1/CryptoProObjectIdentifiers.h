#pragma once

#include "core/asn1/IDerObjectIdentifier.h"

namespace qn {

// The CryptoPro identifier of the GOST R 34.11-94 digest (RFC 4357).
class TCryptoProObjectIdentifiers {
  public:
    static void Boot();
    static void Finalize();
    static IDerObjectIdentifierPtr GostR3411;
};

} // namespace qn
