/*
 * Creates the shared X9.62 and X9.57 identifier objects at start-up and drops them at exit. Boot
 * builds two roots from dotted strings and derives the rest by branching from parents that are
 * already built, so each parent must be assigned before its children. Finalize resets all 27
 * pointers, after which Boot must run again before anything reads them.
 */
#include "ec/params/X9ObjectIdentifiers.h"

#include "core/asn1/DerObjectIdentifier.h"

namespace qn {

IDerObjectIdentifierPtr TX9ObjectIdentifiers::AnsiX9_62, TX9ObjectIdentifiers::IdFieldType,
    TX9ObjectIdentifiers::PrimeField, TX9ObjectIdentifiers::CharacteristicTwoField,
    TX9ObjectIdentifiers::GNBasis, TX9ObjectIdentifiers::TPBasis, TX9ObjectIdentifiers::PPBasis,
    TX9ObjectIdentifiers::IdECSigType, TX9ObjectIdentifiers::ECDsaWithSha1,
    TX9ObjectIdentifiers::IdPublicKeyType, TX9ObjectIdentifiers::IdECPublicKey,
    TX9ObjectIdentifiers::ECDsaWithSha2, TX9ObjectIdentifiers::ECDsaWithSha224,
    TX9ObjectIdentifiers::ECDsaWithSha256, TX9ObjectIdentifiers::ECDsaWithSha384,
    TX9ObjectIdentifiers::ECDsaWithSha512, TX9ObjectIdentifiers::EllipticCurve,
    TX9ObjectIdentifiers::PrimeCurve, TX9ObjectIdentifiers::Prime192v1, TX9ObjectIdentifiers::Prime192v2,
    TX9ObjectIdentifiers::Prime192v3, TX9ObjectIdentifiers::Prime239v1, TX9ObjectIdentifiers::Prime239v2,
    TX9ObjectIdentifiers::Prime239v3, TX9ObjectIdentifiers::Prime256v1, TX9ObjectIdentifiers::IdDsa,
    TX9ObjectIdentifiers::IdDsaWithSha1;

void TX9ObjectIdentifiers::Boot() {
    // ANSI X9.62 annex A: the ansi-X9-62 arc and its branches.
    AnsiX9_62 = std::make_shared<TDerObjectIdentifier>("1.2.840.10045");
    // Branch appends arcs to its parent, so IdFieldType is 1.2.840.10045.1 and PrimeField below it
    // is 1.2.840.10045.1.1.
    IdFieldType = AnsiX9_62->Branch("1");
    PrimeField = IdFieldType->Branch("1");
    CharacteristicTwoField = IdFieldType->Branch("2");
    // A branch may add several arcs at once: GNBasis is 1.2.840.10045.1.2.3.1.
    GNBasis = CharacteristicTwoField->Branch("3.1");
    TPBasis = CharacteristicTwoField->Branch("3.2");
    PPBasis = CharacteristicTwoField->Branch("3.3");
    IdECSigType = AnsiX9_62->Branch("4");
    ECDsaWithSha1 = IdECSigType->Branch("1");
    IdPublicKeyType = AnsiX9_62->Branch("2");
    IdECPublicKey = IdPublicKeyType->Branch("1");
    // ECDsaWithSha2 hangs under the signature-type arc next to the SHA-1 one, so the four SHA-2
    // variants end in 4.3.1 through 4.3.4.
    ECDsaWithSha2 = IdECSigType->Branch("3");
    ECDsaWithSha224 = ECDsaWithSha2->Branch("1");
    ECDsaWithSha256 = ECDsaWithSha2->Branch("2");
    ECDsaWithSha384 = ECDsaWithSha2->Branch("3");
    ECDsaWithSha512 = ECDsaWithSha2->Branch("4");
    EllipticCurve = AnsiX9_62->Branch("3");
    PrimeCurve = EllipticCurve->Branch("1");
    // TSecObjectIdentifiers reuses Prime192v1 and Prime256v1 as its own secp192r1 and secp256r1,
    // so these must exist before its Boot runs.
    Prime192v1 = PrimeCurve->Branch("1");
    Prime192v2 = PrimeCurve->Branch("2");
    Prime192v3 = PrimeCurve->Branch("3");
    Prime239v1 = PrimeCurve->Branch("4");
    Prime239v2 = PrimeCurve->Branch("5");
    Prime239v3 = PrimeCurve->Branch("6");
    Prime256v1 = PrimeCurve->Branch("7");
    // ANSI X9.57: id-dsa and id-dsa-with-sha1.
    IdDsa = std::make_shared<TDerObjectIdentifier>("1.2.840.10040.4.1");
    IdDsaWithSha1 = std::make_shared<TDerObjectIdentifier>("1.2.840.10040.4.3");
}

void TX9ObjectIdentifiers::Finalize() {
    for (auto* value : {&AnsiX9_62,       &IdFieldType,     &PrimeField,      &CharacteristicTwoField,
                        &GNBasis,         &TPBasis,         &PPBasis,         &IdECSigType,
                        &ECDsaWithSha1,   &IdPublicKeyType, &IdECPublicKey,   &ECDsaWithSha2,
                        &ECDsaWithSha224, &ECDsaWithSha256, &ECDsaWithSha384, &ECDsaWithSha512,
                        &EllipticCurve,   &PrimeCurve,      &Prime192v1,      &Prime192v2,
                        &Prime192v3,      &Prime239v1,      &Prime239v2,      &Prime239v3,
                        &Prime256v1,      &IdDsa,           &IdDsaWithSha1})
        value->reset();
}

} // namespace qn
