#pragma once

#include "core/asn1/IDerObjectIdentifier.h"

namespace qn {

// The ANSI X9.62 arc 1.2.840.10045 (field types, public-key type, ECDSA
// signatures, the X9.62 prime curves) and the two DSA identifiers of X9.57.
// Built once at start-up; afterwards only read, and compared by identity.
class TX9ObjectIdentifiers {
  public:
    static void Boot();
    static void Finalize();

    static IDerObjectIdentifierPtr AnsiX9_62, IdFieldType, PrimeField, CharacteristicTwoField, GNBasis,
        TPBasis, PPBasis, IdECSigType, ECDsaWithSha1, IdPublicKeyType, IdECPublicKey, ECDsaWithSha2,
        ECDsaWithSha224, ECDsaWithSha256, ECDsaWithSha384, ECDsaWithSha512, EllipticCurve, PrimeCurve,
        Prime192v1, Prime192v2, Prime192v3, Prime239v1, Prime239v2, Prime239v3, Prime256v1, IdDsa,
        IdDsaWithSha1;
};

} // namespace qn
