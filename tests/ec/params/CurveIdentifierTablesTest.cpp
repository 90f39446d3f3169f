/*
 * Checks the X9.62 and SEC 2 object identifiers exposed as static slots. Each slot must be filled,
 * carry its dotted text and DER-encode as openssl's encoder does through the test support helper.
 * The two tables pair each slot's address with its expected dotted form, and BothTables joins them
 * X9 first, so an index into the joined list also indexes the dotted list sent to openssl. The
 * slots are read through their addresses when a test runs, not copied when the tables are
 * initialised. A last test checks identity: SecP192r1 and SecP256r1 must be the X9.62 objects, and
 * every other slot a distinct object.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/encoding/Hex.h"
#include "ec/params/SecObjectIdentifiers.h"
#include "ec/params/X9ObjectIdentifiers.h"
#include "tests/support/OpenSsl.h"

namespace qn {
namespace {

using X9 = TX9ObjectIdentifiers;
using Sec = TSecObjectIdentifiers;

// One row: the name printed on failure, the address of the static slot and the dotted text the
// slot's identifier must report.
struct TTableEntry {
    const char* name;
    const IDerObjectIdentifierPtr* slot; // read after start-up has filled it
    const char* dotted;
};

// ANSI X9.62 annex A and X9.57 (the two DSA identifiers).
const TTableEntry X9Table[] = {
    {"AnsiX9_62", &X9::AnsiX9_62, "1.2.840.10045"},
    {"IdFieldType", &X9::IdFieldType, "1.2.840.10045.1"},
    {"PrimeField", &X9::PrimeField, "1.2.840.10045.1.1"},
    {"CharacteristicTwoField", &X9::CharacteristicTwoField, "1.2.840.10045.1.2"},
    {"GNBasis", &X9::GNBasis, "1.2.840.10045.1.2.3.1"},
    {"TPBasis", &X9::TPBasis, "1.2.840.10045.1.2.3.2"},
    {"PPBasis", &X9::PPBasis, "1.2.840.10045.1.2.3.3"},
    {"IdECSigType", &X9::IdECSigType, "1.2.840.10045.4"},
    {"ECDsaWithSha1", &X9::ECDsaWithSha1, "1.2.840.10045.4.1"},
    {"IdPublicKeyType", &X9::IdPublicKeyType, "1.2.840.10045.2"},
    {"IdECPublicKey", &X9::IdECPublicKey, "1.2.840.10045.2.1"},
    {"ECDsaWithSha2", &X9::ECDsaWithSha2, "1.2.840.10045.4.3"},
    {"ECDsaWithSha224", &X9::ECDsaWithSha224, "1.2.840.10045.4.3.1"},
    {"ECDsaWithSha256", &X9::ECDsaWithSha256, "1.2.840.10045.4.3.2"},
    {"ECDsaWithSha384", &X9::ECDsaWithSha384, "1.2.840.10045.4.3.3"},
    {"ECDsaWithSha512", &X9::ECDsaWithSha512, "1.2.840.10045.4.3.4"},
    {"EllipticCurve", &X9::EllipticCurve, "1.2.840.10045.3"},
    {"PrimeCurve", &X9::PrimeCurve, "1.2.840.10045.3.1"},
    {"Prime192v1", &X9::Prime192v1, "1.2.840.10045.3.1.1"},
    {"Prime192v2", &X9::Prime192v2, "1.2.840.10045.3.1.2"},
    {"Prime192v3", &X9::Prime192v3, "1.2.840.10045.3.1.3"},
    {"Prime239v1", &X9::Prime239v1, "1.2.840.10045.3.1.4"},
    {"Prime239v2", &X9::Prime239v2, "1.2.840.10045.3.1.5"},
    {"Prime239v3", &X9::Prime239v3, "1.2.840.10045.3.1.6"},
    {"Prime256v1", &X9::Prime256v1, "1.2.840.10045.3.1.7"},
    {"IdDsa", &X9::IdDsa, "1.2.840.10040.4.1"},
    {"IdDsaWithSha1", &X9::IdDsaWithSha1, "1.2.840.10040.4.3"},
};

// SEC 2 version 2, appendix A.2.
const TTableEntry SecTable[] = {
    {"EllipticCurve", &Sec::EllipticCurve, "1.3.132.0"},
    {"SecT163k1", &Sec::SecT163k1, "1.3.132.0.1"},
    {"SecT163r1", &Sec::SecT163r1, "1.3.132.0.2"},
    {"SecT239k1", &Sec::SecT239k1, "1.3.132.0.3"},
    {"SecT113r1", &Sec::SecT113r1, "1.3.132.0.4"},
    {"SecT113r2", &Sec::SecT113r2, "1.3.132.0.5"},
    {"SecP112r1", &Sec::SecP112r1, "1.3.132.0.6"},
    {"SecP112r2", &Sec::SecP112r2, "1.3.132.0.7"},
    {"SecP160r1", &Sec::SecP160r1, "1.3.132.0.8"},
    {"SecP160k1", &Sec::SecP160k1, "1.3.132.0.9"},
    {"SecP256k1", &Sec::SecP256k1, "1.3.132.0.10"},
    {"SecT163r2", &Sec::SecT163r2, "1.3.132.0.15"},
    {"SecT283k1", &Sec::SecT283k1, "1.3.132.0.16"},
    {"SecT283r1", &Sec::SecT283r1, "1.3.132.0.17"},
    {"SecT131r1", &Sec::SecT131r1, "1.3.132.0.22"},
    {"SecT131r2", &Sec::SecT131r2, "1.3.132.0.23"},
    {"SecT193r1", &Sec::SecT193r1, "1.3.132.0.24"},
    {"SecT193r2", &Sec::SecT193r2, "1.3.132.0.25"},
    {"SecT233k1", &Sec::SecT233k1, "1.3.132.0.26"},
    {"SecT233r1", &Sec::SecT233r1, "1.3.132.0.27"},
    {"SecP128r1", &Sec::SecP128r1, "1.3.132.0.28"},
    {"SecP128r2", &Sec::SecP128r2, "1.3.132.0.29"},
    {"SecP160r2", &Sec::SecP160r2, "1.3.132.0.30"},
    {"SecP192k1", &Sec::SecP192k1, "1.3.132.0.31"},
    {"SecP224k1", &Sec::SecP224k1, "1.3.132.0.32"},
    {"SecP224r1", &Sec::SecP224r1, "1.3.132.0.33"},
    {"SecP384r1", &Sec::SecP384r1, "1.3.132.0.34"},
    {"SecP521r1", &Sec::SecP521r1, "1.3.132.0.35"},
    {"SecT409k1", &Sec::SecT409k1, "1.3.132.0.36"},
    {"SecT409r1", &Sec::SecT409r1, "1.3.132.0.37"},
    {"SecT571k1", &Sec::SecT571k1, "1.3.132.0.38"},
    {"SecT571r1", &Sec::SecT571r1, "1.3.132.0.39"},
    {"SecP192r1", &Sec::SecP192r1, "1.2.840.10045.3.1.1"},
    {"SecP256r1", &Sec::SecP256r1, "1.2.840.10045.3.1.7"},
};

// The X9 rows come first and then the SEC rows, 61 entries in all, in table order.
std::vector<TTableEntry> BothTables() {
    std::vector<TTableEntry> entries(std::begin(X9Table), std::end(X9Table));
    entries.insert(entries.end(), std::begin(SecTable), std::end(SecTable));
    return entries;
}

TEST(CurveIdentifierTables, HoldEveryIdentifierWithItsText) {
    // 27 + 34 = 61 rows. Pinning the counts makes an added or dropped row fail here.
    EXPECT_EQ(std::size(X9Table), 27u);
    EXPECT_EQ(std::size(SecTable), 34u);
    for (const TTableEntry& entry : BothTables()) {
        // ASSERT stops the test at the first empty slot, before the slot is dereferenced below.
        ASSERT_NE(*entry.slot, nullptr) << entry.name;
        EXPECT_EQ((*entry.slot)->GetId(), entry.dotted) << entry.name;
    }
}

// Every DER form against openssl's encoder, and secp256k1's against the bytes
// SEC 2 and X9.62 print for it.
TEST(CurveIdentifierTables, EncodeAsOpenSslDoes) {
    const std::vector<TTableEntry> entries = BothTables();
    std::vector<std::string> dotted;
    for (const TTableEntry& entry : entries)
        dotted.push_back(entry.dotted);
    // The helper returns one encoding per dotted string, in the same order, so expected[i] belongs
    // to entries[i].
    const std::vector<std::string> expected = test::OpenSslOidEncodings(dotted);
    ASSERT_EQ(expected.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(THex::Encode((*entries[i].slot)->GetDerEncoded()), expected[i]) << entries[i].name;
    // Two fixed byte strings check these encodings without relying on openssl.
    EXPECT_EQ(THex::Encode(Sec::SecP256k1->GetDerEncoded()), "06052B8104000A");
    EXPECT_EQ(THex::Encode(X9::Prime256v1->GetDerEncoded()), "06082A8648CE3D030107");
}

// The named-curve registry keys on these objects by identity: the two shared
// names must be the X9.62 objects themselves, and every other value its own object.
TEST(CurveIdentifierTables, ShareOnlyTheTwoX962PrimeCurves) {
    // Shared pointers compare by address, so each pair must be one object, not two equal
    // identifiers.
    EXPECT_EQ(Sec::SecP192r1, X9::Prime192v1);
    EXPECT_EQ(Sec::SecP256r1, X9::Prime256v1);
    // Collecting raw pointers counts distinct objects. The two shared rows collapse, so 61 rows
    // must give 59 objects.
    std::set<const IDerObjectIdentifier*> distinct;
    for (const TTableEntry& entry : BothTables())
        distinct.insert(entry.slot->get());
    EXPECT_EQ(distinct.size(), std::size(X9Table) + std::size(SecTable) - 2);
}

} // namespace
} // namespace qn
