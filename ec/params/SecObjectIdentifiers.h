#pragma once

#include "core/asn1/IDerObjectIdentifier.h"

namespace qn {

// The SEC 2 curve identifiers under certicom-arc ellipticCurve 1.3.132.0.
// Built once at start-up, after the X9.62 table: secp192r1 and secp256r1 are
// X9.62's prime192v1 and prime256v1 and are the very same objects here.
// Afterwards only read; the named-curve registry keys on these objects.
class TSecObjectIdentifiers {
  public:
    // Needs TX9ObjectIdentifiers::Boot to have run.
    static void Boot();
    static void Finalize();

    static IDerObjectIdentifierPtr EllipticCurve;
    static IDerObjectIdentifierPtr SecT163k1, SecT163r1, SecT239k1, SecT113r1, SecT113r2, SecP112r1,
        SecP112r2, SecP160r1, SecP160k1, SecP256k1, SecT163r2, SecT283k1, SecT283r1, SecT131r1, SecT131r2,
        SecT193r1, SecT193r2, SecT233k1, SecT233r1, SecP128r1, SecP128r2, SecP160r2, SecP192k1, SecP224k1,
        SecP224r1, SecP384r1, SecP521r1, SecT409k1, SecT409r1, SecT571k1, SecT571r1;
    static IDerObjectIdentifierPtr SecP192r1, SecP256r1;
};

} // namespace qn
