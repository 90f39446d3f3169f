#pragma once

#include "core/asn1/IDerObjectIdentifier.h"

namespace qn {

// The TeleTrusT hash algorithm identifiers under 1.3.36.3.
class TTeleTrusTObjectIdentifiers {
  public:
    static void Boot();
    static void Finalize();
    static IDerObjectIdentifierPtr TeleTrusTAlgorithm, RipeMD160, RipeMD128, RipeMD256;
};

} // namespace qn
