#pragma once

#include "core/asn1/IDerObjectIdentifier.h"

namespace qn {

// The NIST hash algorithm arc 2.16.840.1.101.3.4.2 and its digests
// (NIST Computer Security Objects Register).
class TNistObjectIdentifiers {
  public:
    static void Boot();
    static void Finalize();
    static IDerObjectIdentifierPtr NistAlgorithm, HashAlgs;
    static IDerObjectIdentifierPtr IdSha256, IdSha384, IdSha512, IdSha224, IdSha512_224, IdSha512_256;
    static IDerObjectIdentifierPtr IdSha3_224, IdSha3_256, IdSha3_384, IdSha3_512;
};

} // namespace qn
