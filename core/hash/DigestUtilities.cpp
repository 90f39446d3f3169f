/*
 * Turns a digest name into a new hash object through one alias table held for the whole process.
 * Boot fills the table from upper-case aliases and from the identifier texts of five identifier
 * holders, booting each holder just before its identifiers are read; Finalize drops the table and
 * finalizes the holders in reverse order. GetDigest boots on first use, upper-cases the name,
 * swaps in its alias target if there is one, turns '-' and '/' into '_' and looks the result up in
 * AlgorithmNames, whose position gives the TDigestAlgorithm. Only two algorithms produce an
 * object; every other outcome throws.
 */
#include "core/hash/DigestUtilities.h"

#include <array>
#include <memory>
#include <tuple>
#include <unordered_map>

#include "core/asn1/CryptoProObjectIdentifiers.h"
#include "core/asn1/NistObjectIdentifiers.h"
#include "core/asn1/OiwObjectIdentifiers.h"
#include "core/asn1/PkcsObjectIdentifiers.h"
#include "core/asn1/TeleTrusTObjectIdentifiers.h"
#include "core/encoding/TextEncoding.h"
#include "core/hash/HashFactory.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"

namespace qn {

namespace {

using TAlgorithm = TDigestUtilities::TDigestAlgorithm;

// Keys are exact (case-sensitive): upper-case aliases and identifier texts.
std::unique_ptr<std::unordered_map<std::string, std::string>> Aliases;

// The algorithm names, in the order of TDigestAlgorithm.
constexpr std::array<const char*, 21> AlgorithmNames = {
    "GOST3411",    "MD2",      "MD4",      "MD5",      "RIPEMD128", "RIPEMD160",   "RIPEMD256",
    "RIPEMD320",   "SHA_1",    "SHA_224",  "SHA_256",  "SHA_384",   "SHA_512",     "SHA_512_224",
    "SHA_512_256", "SHA3_224", "SHA3_256", "SHA3_384", "SHA3_512",  "TIGER_5_192", "WHIRLPOOL",
};

// emplace keeps the first value stored under a key, so a repeated key leaves the earlier name in
// place.
void AddAlias(const std::string& key, const std::string& name) {
    Aliases->emplace(key, name);
}

// Identifier rows are stored under the text that GetId returns.
void AddAlias(const IDerObjectIdentifierPtr& key, const std::string& name) {
    AddAlias(key->GetId(), name);
}

// The holders' identifiers and the alias rows, in the order they are added.
// Identifier keys are the holders' texts.
void BootHoldersAndAliases() {
    using TNist = TNistObjectIdentifiers;
    TPkcsObjectIdentifiers::Boot();
    AddAlias(TPkcsObjectIdentifiers::MD2, "MD2");
    AddAlias(TPkcsObjectIdentifiers::MD4, "MD4");
    AddAlias(TPkcsObjectIdentifiers::MD5, "MD5");
    TOiwObjectIdentifiers::Boot();
    AddAlias("SHA1", "SHA-1");
    AddAlias(TOiwObjectIdentifiers::IdSha1, "SHA-1");
    TNist::Boot();
    // Each row files its plain alias and its identifier text under the same name; for example,
    // "SHA256" and IdSha256 both lead to "SHA-256".
    for (const auto& [alias, id, name] : {std::tuple{"SHA224", TNist::IdSha224, "SHA-224"},
                                          {"SHA256", TNist::IdSha256, "SHA-256"},
                                          {"SHA384", TNist::IdSha384, "SHA-384"},
                                          {"SHA512", TNist::IdSha512, "SHA-512"},
                                          {"SHA512/224", TNist::IdSha512_224, "SHA-512/224"},
                                          {"SHA512/256", TNist::IdSha512_256, "SHA-512/256"}}) {
        AddAlias(alias, name);
        AddAlias(id, name);
    }
    TTeleTrusTObjectIdentifiers::Boot();
    AddAlias("RIPEMD-128", "RIPEMD128");
    AddAlias(TTeleTrusTObjectIdentifiers::RipeMD128, "RIPEMD128");
    AddAlias("RIPEMD-160", "RIPEMD160");
    AddAlias(TTeleTrusTObjectIdentifiers::RipeMD160, "RIPEMD160");
    AddAlias("RIPEMD-256", "RIPEMD256");
    AddAlias(TTeleTrusTObjectIdentifiers::RipeMD256, "RIPEMD256");
    AddAlias("RIPEMD-320", "RIPEMD320");
    TCryptoProObjectIdentifiers::Boot();
    AddAlias(TCryptoProObjectIdentifiers::GostR3411, "GOST3411");
    AddAlias(TNist::IdSha3_224, "SHA3-224");
    AddAlias(TNist::IdSha3_256, "SHA3-256");
    AddAlias(TNist::IdSha3_384, "SHA3-384");
    AddAlias(TNist::IdSha3_512, "SHA3-512");
}

// The search is linear, and the index it finds becomes the enum value, so AlgorithmNames must keep
// the enum's order and count (21).
bool FindAlgorithm(const std::string& name, TAlgorithm& algorithm) {
    for (std::size_t i = 0; i < AlgorithmNames.size(); ++i) {
        if (name == AlgorithmNames[i]) {
            algorithm = TAlgorithm(i);
            return true;
        }
    }
    return false;
}

} // namespace

void TDigestUtilities::Boot() {
    // A fresh table replaces any earlier one before the rows are added.
    Aliases = std::make_unique<std::unordered_map<std::string, std::string>>();
    BootHoldersAndAliases();
}

void TDigestUtilities::Finalize() {
    Aliases.reset();
    TCryptoProObjectIdentifiers::Finalize();
    TTeleTrusTObjectIdentifiers::Finalize();
    TNistObjectIdentifiers::Finalize();
    TOiwObjectIdentifiers::Finalize();
    TPkcsObjectIdentifiers::Finalize();
}

IHashPtr TDigestUtilities::GetDigest(std::string_view name) {
    // A null table means Boot has not run yet, or Finalize has run since.
    if (!Aliases)
        Boot();
    const std::string upper = AsciiUpper(name);
    const auto alias = Aliases->find(upper);
    // For example, "sha256" becomes "SHA256", which is an alias key, so the mechanism is
    // "SHA-256". "sha-256" is not a key and stays "SHA-256". Both then become "SHA_256" below.
    const std::string mechanism = alias == Aliases->end() ? upper : alias->second;

    std::string algorithmName = mechanism;
    for (char& c : algorithmName)
        if (c == '-' || c == '/')
            c = '_';
    TAlgorithm algorithm;
    if (FindAlgorithm(algorithmName, algorithm)) {
        // The other algorithms of the table are not built into this program.
        if (algorithm == TAlgorithm::SHA_256)
            return THashFactory::TCrypto::CreateSHA2_256();
        if (algorithm == TAlgorithm::RIPEMD160)
            return THashFactory::TCrypto::CreateRIPEMD160();
    }
    // The message names the mechanism after upper-casing and alias lookup, but before '-' and '/'
    // were replaced.
    throw EArgumentCryptoException(Format("\"Digest \" %s not recognised.", mechanism));
}

} // namespace qn
