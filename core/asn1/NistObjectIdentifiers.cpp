/*
 * Holds the NIST hash algorithm identifiers as shared static values. Boot must run before any of
 * them is read. It creates the arc 2.16.840.1.101.3.4, branches the hash arc .2 from it, and
 * branches each digest from that, so IdSha256 is 2.16.840.1.101.3.4.2.1 and IdSha3_512 ends in
 * .2.10. Finalize resets every pointer to null, after which they are empty until Boot runs again.
 */
#include "core/asn1/NistObjectIdentifiers.h"

#include "core/asn1/DerObjectIdentifier.h"

namespace qn {

IDerObjectIdentifierPtr TNistObjectIdentifiers::NistAlgorithm, TNistObjectIdentifiers::HashAlgs;
IDerObjectIdentifierPtr TNistObjectIdentifiers::IdSha256, TNistObjectIdentifiers::IdSha384,
    TNistObjectIdentifiers::IdSha512, TNistObjectIdentifiers::IdSha224, TNistObjectIdentifiers::IdSha512_224,
    TNistObjectIdentifiers::IdSha512_256;
IDerObjectIdentifierPtr TNistObjectIdentifiers::IdSha3_224, TNistObjectIdentifiers::IdSha3_256,
    TNistObjectIdentifiers::IdSha3_384, TNistObjectIdentifiers::IdSha3_512;

void TNistObjectIdentifiers::Boot() {
    NistAlgorithm = std::make_shared<TDerObjectIdentifier>("2.16.840.1.101.3.4");
    // The order matters, because each Branch call reads the pointer assigned on an earlier line.
    HashAlgs = NistAlgorithm->Branch("2");
    IdSha256 = HashAlgs->Branch("1");
    IdSha384 = HashAlgs->Branch("2");
    IdSha512 = HashAlgs->Branch("3");
    IdSha224 = HashAlgs->Branch("4");
    IdSha512_224 = HashAlgs->Branch("5");
    IdSha512_256 = HashAlgs->Branch("6");
    IdSha3_224 = HashAlgs->Branch("7");
    IdSha3_256 = HashAlgs->Branch("8");
    IdSha3_384 = HashAlgs->Branch("9");
    IdSha3_512 = HashAlgs->Branch("10");
}

void TNistObjectIdentifiers::Finalize() {
    // The list holds the addresses of all twelve statics, so one loop resets each of them.
    for (auto* value : {&NistAlgorithm, &HashAlgs, &IdSha256, &IdSha384, &IdSha512, &IdSha224, &IdSha512_224,
                        &IdSha512_256, &IdSha3_224, &IdSha3_256, &IdSha3_384, &IdSha3_512})
        value->reset();
}

} // namespace qn
