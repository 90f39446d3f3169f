/*
 * Creates and releases the SEC 2 curve object identifiers held as static members. Boot builds the
 * ellipticCurve root and derives each curve identifier from the root's dotted text plus that
 * curve's arc in CurveArcs. It also makes secp192r1 and secp256r1 share the X9.62 objects instead
 * of building new ones. Finalize clears every member that Boot set. Because identifiers are
 * compared as objects elsewhere, code that keeps one must fetch it after Boot, and that object
 * stays the registered one only until Finalize.
 */
#include "ec/params/SecObjectIdentifiers.h"

#include <utility>

#include "core/asn1/DerObjectIdentifier.h"
#include "ec/params/X9ObjectIdentifiers.h"

namespace qn {

// Empty shared pointers until Boot runs.
IDerObjectIdentifierPtr TSecObjectIdentifiers::EllipticCurve;
IDerObjectIdentifierPtr TSecObjectIdentifiers::SecT163k1, TSecObjectIdentifiers::SecT163r1,
    TSecObjectIdentifiers::SecT239k1, TSecObjectIdentifiers::SecT113r1, TSecObjectIdentifiers::SecT113r2,
    TSecObjectIdentifiers::SecP112r1, TSecObjectIdentifiers::SecP112r2, TSecObjectIdentifiers::SecP160r1,
    TSecObjectIdentifiers::SecP160k1, TSecObjectIdentifiers::SecP256k1, TSecObjectIdentifiers::SecT163r2,
    TSecObjectIdentifiers::SecT283k1, TSecObjectIdentifiers::SecT283r1, TSecObjectIdentifiers::SecT131r1,
    TSecObjectIdentifiers::SecT131r2, TSecObjectIdentifiers::SecT193r1, TSecObjectIdentifiers::SecT193r2,
    TSecObjectIdentifiers::SecT233k1, TSecObjectIdentifiers::SecT233r1, TSecObjectIdentifiers::SecP128r1,
    TSecObjectIdentifiers::SecP128r2, TSecObjectIdentifiers::SecP160r2, TSecObjectIdentifiers::SecP192k1,
    TSecObjectIdentifiers::SecP224k1, TSecObjectIdentifiers::SecP224r1, TSecObjectIdentifiers::SecP384r1,
    TSecObjectIdentifiers::SecP521r1, TSecObjectIdentifiers::SecT409k1, TSecObjectIdentifiers::SecT409r1,
    TSecObjectIdentifiers::SecT571k1, TSecObjectIdentifiers::SecT571r1;
// These two are filled by copying rather than building, so they are the very objects
// TX9ObjectIdentifiers holds.
IDerObjectIdentifierPtr TSecObjectIdentifiers::SecP192r1, TSecObjectIdentifiers::SecP256r1;

namespace {

// Each curve's arc under ellipticCurve, SEC 2 version 2, appendix A.2, in the
// order the values are built.
const std::pair<int, IDerObjectIdentifierPtr*> CurveArcs[] = {
    {1, &TSecObjectIdentifiers::SecT163k1},  {2, &TSecObjectIdentifiers::SecT163r1},
    {3, &TSecObjectIdentifiers::SecT239k1},  {4, &TSecObjectIdentifiers::SecT113r1},
    {5, &TSecObjectIdentifiers::SecT113r2},  {6, &TSecObjectIdentifiers::SecP112r1},
    {7, &TSecObjectIdentifiers::SecP112r2},  {8, &TSecObjectIdentifiers::SecP160r1},
    {9, &TSecObjectIdentifiers::SecP160k1},  {10, &TSecObjectIdentifiers::SecP256k1},
    {15, &TSecObjectIdentifiers::SecT163r2}, {16, &TSecObjectIdentifiers::SecT283k1},
    {17, &TSecObjectIdentifiers::SecT283r1}, {22, &TSecObjectIdentifiers::SecT131r1},
    {23, &TSecObjectIdentifiers::SecT131r2}, {24, &TSecObjectIdentifiers::SecT193r1},
    {25, &TSecObjectIdentifiers::SecT193r2}, {26, &TSecObjectIdentifiers::SecT233k1},
    {27, &TSecObjectIdentifiers::SecT233r1}, {28, &TSecObjectIdentifiers::SecP128r1},
    {29, &TSecObjectIdentifiers::SecP128r2}, {30, &TSecObjectIdentifiers::SecP160r2},
    {31, &TSecObjectIdentifiers::SecP192k1}, {32, &TSecObjectIdentifiers::SecP224k1},
    {33, &TSecObjectIdentifiers::SecP224r1}, {34, &TSecObjectIdentifiers::SecP384r1},
    {35, &TSecObjectIdentifiers::SecP521r1}, {36, &TSecObjectIdentifiers::SecT409k1},
    {37, &TSecObjectIdentifiers::SecT409r1}, {38, &TSecObjectIdentifiers::SecT571k1},
    {39, &TSecObjectIdentifiers::SecT571r1},
};

} // namespace

void TSecObjectIdentifiers::Boot() {
    // The root comes first because every curve identifier is spelled from its GetId.
    EllipticCurve = std::make_shared<TDerObjectIdentifier>("1.3.132.0");
    for (const auto& [arc, value] : CurveArcs)
        *value = std::make_shared<TDerObjectIdentifier>(EllipticCurve->GetId() + "." + std::to_string(arc));
    // This copies whatever TX9ObjectIdentifiers holds at this moment, so its Boot must run first
    // for these two to be set.
    SecP192r1 = TX9ObjectIdentifiers::Prime192v1;
    SecP256r1 = TX9ObjectIdentifiers::Prime256v1;
}

void TSecObjectIdentifiers::Finalize() {
    // The table holds pointers to the members, so one loop resets every curve identifier that Boot
    // built.
    for (const auto& curve : CurveArcs)
        curve.second->reset();
    // Resetting the two aliases drops only this class's reference; the X9.62 objects remain as
    // long as TX9ObjectIdentifiers holds them.
    for (auto* value : {&EllipticCurve, &SecP192r1, &SecP256r1})
        value->reset();
}

} // namespace qn
