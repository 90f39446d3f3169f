/*
 * Keeps a process-wide registry that maps SEC 2 curve names and identifiers to X9.62 parameter
 * sets built on demand. Boot creates the tables and fills them through RegisterCurve. GetOid turns
 * an upper-cased name into its identifier, GetByOid asks that identifier's holder for parameters,
 * and GetByName chains the two. secp384r1 and secp521r1 go through PrimeCurveParameters, fed from
 * hexadecimal tables, while secp256k1 builds its own curve so that it can carry a GLV
 * endomorphism. Every lookup assumes Boot has run and Finalize has not.
 */
#include "ec/params/SecNamedCurves.h"

#include <cassert>
#include <unordered_map>

#include "core/encoding/Hex.h"
#include "ec/curve/FpCurve.h"
#include "ec/multiplier/GlvTypeBEndomorphism.h"
#include "ec/multiplier/GlvTypeBParameters.h"
#include "ec/params/SecObjectIdentifiers.h"
#include "ec/params/X9ECParameters.h"
#include "ec/params/X9ECPoint.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"

namespace qn {

// Identifier keys hash and compare as pointers (std::hash and == of
// std::shared_ptr), which is the identity comparison the registry promises.
struct TSecNamedCurves::TTables {
    // All three maps gain their rows together in RegisterCurve, so they always hold the same set
    // of identifiers.
    std::unordered_map<std::string, IDerObjectIdentifierPtr> objIds; // by upper-cased name
    std::unordered_map<IDerObjectIdentifierPtr, std::string> names;  // as registered
    std::unordered_map<IDerObjectIdentifierPtr, IX9ECParametersHolderPtr> curves;
};

// Null until Boot and again after Finalize; the lookups assert on this.
std::unique_ptr<TSecNamedCurves::TTables> TSecNamedCurves::FTables;

namespace {

// Plain ASCII upper-casing: a-z become A-Z, every other character stays.
std::string UpperCase(std::string name) {
    // Upper-casing only ASCII letters keeps the key independent of the locale, so "SECP256K1" and
    // "secp256k1" reach the same row.
    for (char& c : name)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return name;
}

// A positive integer from big-endian hexadecimal digits.
TBigInteger FromHex(const char* hex) {
    return TBigInteger(1, THex::Decode(hex));
}

// A curve over a prime field as SEC 2 lists it, all values in hexadecimal;
// g is the uncompressed encoding of the base point.
struct TSecPrimeCurve {
    const char* p;
    const char* a;
    const char* b;
    const char* seed;
    const char* g;
    const char* n;
    const char* h;
};

IX9ECParametersPtr PrimeCurveParameters(const TSecPrimeCurve& spec) {
    // n and h go into both the curve and the parameter set, so the two report the same order and
    // cofactor.
    const TBigInteger n = FromHex(spec.n), h = FromHex(spec.h);
    const IECCurvePtr curve = TFpCurve::Create(FromHex(spec.p), FromHex(spec.a), FromHex(spec.b), n, h);
    const auto g = std::make_shared<TX9ECPoint>(curve, THex::Decode(spec.g));
    return std::make_shared<TX9ECParameters>(curve, g, n, h, THex::Decode(spec.seed));
}

// SEC 2 version 2, section 2.5.1.
const TSecPrimeCurve Secp384r1{
    "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEFFFFFFFF0000000000000000FFFFFFFF",
    "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEFFFFFFFF0000000000000000FFFFFFFC",
    "B3312FA7E23EE7E4988E056BE3F82D19181D9C6EFE8141120314088F5013875AC656398D8A2ED19D2A85C8EDD3EC2AEF",
    "A335926AA319A27A1D00896A6773A4827ACDAC73",
    "04"
    "AA87CA22BE8B05378EB1C71EF320AD746E1D3B628BA79B9859F741E082542A385502F25DBF55296C3A545E3872760AB7"
    "3617DE4A96262C6F5D9E98BF9292DC29F8F41DBD289A147CE9DA3113B5F0B8C00A60B1CE1D7E819D7A431D7C90EA0E5F",
    "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFC7634D81F4372DDF581A0DB248B0A77AECEC196ACCC52973",
    "01"};

// SEC 2 version 2, section 2.6.1: p = 2^521 - 1.
const TSecPrimeCurve Secp521r1{"01FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"
                               "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
                               "01FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"
                               "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFC",
                               "0051953EB9618E1C9A1F929A21A0B68540EEA2DA725B99B315F3B8B489918EF1"
                               "09E156193951EC7E937B1652C0BD3BB1BF073573DF883D2C34F1EF451FD46B503F00",
                               "D09E8800291CB85396CC6717393284AAA0DA64BA",
                               "04"
                               "00C6858E06B70404E9CD9E3ECB662395B4429C648139053FB521F828AF606B4D3D"
                               "BAA14B5E77EFE75928FE1DC127A2FFA8DE3348B3C1856A429BF97E7E31C2E5BD66"
                               "011839296A789A3BC0045C8A5FB42C7D1BD998F54449579B446817AFBD17273E66"
                               "2C97EE72995EF42640C550B9013FAD0761353C7086A272C24088BE94769FD16650",
                               "01FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"
                               "FA51868783BF2F966B7FCC0148F709A5D03BB5C9B8899C47AEBB6FB71E91386409",
                               "01"};

} // namespace

void TSecNamedCurves::Boot() {
    // The tables are created before any row is registered because RegisterCurve asserts that they
    // exist; a second Boot would replace them with empty ones before refilling them.
    FTables = std::make_unique<TTables>();
    // The SEC identifiers are read at this moment, so TSecObjectIdentifiers::Boot must already
    // have run; a null identifier trips the assertion in RegisterCurve.
    RegisterCurve("secp256k1", TSecObjectIdentifiers::SecP256k1, TSecp256k1Holder::Instance());
    RegisterCurve("secp384r1", TSecObjectIdentifiers::SecP384r1, TSecp384r1Holder::Instance());
    // sect283k1 is registered like the others, so GetOid finds it, but asking for its parameters
    // raises ENotImplementedCryptoException from its holder.
    RegisterCurve("sect283k1", TSecObjectIdentifiers::SecT283k1, TSect283k1Holder::Instance());
    RegisterCurve("secp521r1", TSecObjectIdentifiers::SecP521r1, TSecp521r1Holder::Instance());
}

void TSecNamedCurves::Finalize() {
    // After this, every lookup hits the assertion; the holders are released along with the tables.
    FTables.reset();
}

void TSecNamedCurves::RegisterCurve(const std::string& name, const IDerObjectIdentifierPtr& oid,
                                    const IX9ECParametersHolderPtr& holder) {
    assert(FTables && oid && holder);
    const std::string key = UpperCase(name);
    // Both conflicts are tested before the first emplace. The names map needs no test of its own
    // because its keys are the same identifiers as those in curves.
    if (FTables->objIds.count(key) != 0 || FTables->curves.count(oid) != 0)
        throw EArgumentCryptoException(Format("Curve \"%s\" is registered already", name));
    FTables->objIds.emplace(key, oid);
    // names keeps the caller's spelling, such as "secp256k1", not the upper-cased key.
    FTables->names.emplace(oid, name);
    FTables->curves.emplace(oid, holder);
}

IDerObjectIdentifierPtr TSecNamedCurves::GetOid(const std::string& name) {
    assert(FTables && "named curves are looked up only between start-up and exit");
    // Example: "SecP384R1" becomes "SECP384R1", the key stored for "secp384r1".
    const auto row = FTables->objIds.find(UpperCase(name));
    return row == FTables->objIds.end() ? nullptr : row->second;
}

IX9ECParametersPtr TSecNamedCurves::GetByOid(const IDerObjectIdentifierPtr& oid) {
    assert(FTables && "named curves are looked up only between start-up and exit");
    const auto row = FTables->curves.find(oid);
    // Only a missing row gives null; an exception from the holder's build propagates from here
    // unchanged.
    return row == FTables->curves.end() ? nullptr : row->second->GetParameters();
}

IX9ECParametersPtr TSecNamedCurves::GetByName(const std::string& name) {
    const IDerObjectIdentifierPtr oid = GetOid(name);
    // A name without a row returns null without consulting the curve table.
    return oid ? GetByOid(oid) : nullptr;
}

IX9ECParametersHolderPtr TSecNamedCurves::TSecp256k1Holder::Instance() {
    // Each call makes a new holder, so only the instance passed to RegisterCurve in Boot is the
    // one that lookups reach.
    return std::make_shared<TSecp256k1Holder>();
}

// The GLV constants follow from p and n: beta and lambda are the smaller
// non-trivial cube roots of unity modulo p and n, v1 and v2 the short lattice
// basis of (n, lambda) from the extended Euclidean algorithm, g1 and g2 the
// integers nearest to 2^272 v2[1] / n and 2^272 (-v1[1]) / n.
IGlvTypeBParametersPtr TSecNamedCurves::TSecp256k1Holder::GlvParameters() {
    // The arguments follow the TGlvTypeBParameters constructor: beta, lambda, v1, v2, g1, g2, then
    // bits. Here 272 is the power of two in the definitions of g1 and g2.
    return std::make_shared<TGlvTypeBParameters>(
        TBigInteger("7ae96a2b657c07106e64479eac3434e99cf0497512f58995c1396c28719501ee", 16),
        TBigInteger("5363ad4cc05c30e0a5261c028812645a122e22ea20816678df02967c1b23bd72", 16),
        std::array<TBigInteger, 2>{TBigInteger("3086d221a7d46bcde86c90e49284eb15", 16),
                                   TBigInteger("-e4437ed6010e88286f547fa90abfe4c3", 16)},
        std::array<TBigInteger, 2>{TBigInteger("114ca50f7a8e2f3f657c1108d9d44cfd8", 16),
                                   TBigInteger("3086d221a7d46bcde86c90e49284eb15", 16)},
        TBigInteger("3086d221a7d46bcde86c90e49284eb153dab", 16),
        TBigInteger("e4437ed6010e88286f547fa90abfe4c42212", 16), 272);
}

// SEC 2 version 2, section 2.4.1: y^2 = x^3 + 7 over GF(p), p = 2^256 - 2^32 - 977,
// no seed.
IX9ECParametersPtr TSecNamedCurves::TSecp256k1Holder::CreateParameters() {
    const TBigInteger p = FromHex("FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEFFFFFC2F");
    const TBigInteger a = TBigInteger::Zero();
    const TBigInteger b = TBigInteger::ValueOf(7);
    const TBigInteger n = FromHex("FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEBAAEDCE6AF48A03BBFD25E8CD0364141");
    const TBigInteger h = TBigInteger::One();
    const IGlvTypeBParametersPtr glvParameters = GlvParameters();

    // The configured clone computes in the curve's own coordinate system
    // (Jacobian-modified) with the endomorphism; the plain curve lives on only
    // inside the endomorphism.
    const TFpCurvePtr plain = TFpCurve::Create(p, a, b, n, h);
    const auto glv = std::make_shared<TGlvTypeBEndomorphism>(plain, glvParameters);
    // Points must be made on curve, not on plain, for their multiplication to reach glv, which is
    // why G below is decoded against curve.
    const IECCurvePtr curve = plain->Configure()->SetEndomorphism(glv)->CreateCurve();

    const auto g = std::make_shared<TX9ECPoint>(
        curve, THex::Decode("04"
                            "79BE667EF9DCBBAC55A06295CE870B07029BFCDB2DCE28D959F2815B16F81798"
                            "483ADA7726A3C4655DA4FBFC0E1108A8FD17B448A68554199C47D08FFB10D4B8"));
    // The empty TBytes records that secp256k1 has no seed, so GetSeed returns an empty array.
    return std::make_shared<TX9ECParameters>(curve, g, n, h, TBytes{});
}

IX9ECParametersHolderPtr TSecNamedCurves::TSecp384r1Holder::Instance() {
    return std::make_shared<TSecp384r1Holder>();
}

IX9ECParametersPtr TSecNamedCurves::TSecp384r1Holder::CreateParameters() {
    // The seed comes from the table's hexadecimal text, unlike secp256k1's empty one.
    return PrimeCurveParameters(Secp384r1);
}

IX9ECParametersHolderPtr TSecNamedCurves::TSect283k1Holder::Instance() {
    return std::make_shared<TSect283k1Holder>();
}

IX9ECParametersPtr TSecNamedCurves::TSect283k1Holder::CreateParameters() {
    // Raised on every call, so this row never produces a parameter set.
    throw ENotImplementedCryptoException(
        "Curve \"sect283k1\" lies over a binary field, which is not supported");
}

IX9ECParametersHolderPtr TSecNamedCurves::TSecp521r1Holder::Instance() {
    return std::make_shared<TSecp521r1Holder>();
}

IX9ECParametersPtr TSecNamedCurves::TSecp521r1Holder::CreateParameters() {
    // Same path as secp384r1; only the table passed in differs.
    return PrimeCurveParameters(Secp521r1);
}

} // namespace qn
