/*
 * Resolves a digest name given by callers to a hash object. The name is upper-cased and swapped
 * for its canonical name through an alias map that Boot fills with identifier texts and spellings
 * without hyphens. Its '-' and '/' then become '_' so it can be matched against a fixed table
 * whose order mirrors TDigestAlgorithm. Boot and Finalize create and drop the shared map,
 * GetDigest boots it itself when it is absent, and only two table entries yield an object.
 */
#include "core/DigestUtilities.h"

#include <array>
#include <map>
#include <memory>
#include <unordered_map>

#include "core/HashFactory.h"
#include "core/TextEncoding.h"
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

// The alias rows, in the order they are added.
void AddAliases(std::unordered_map<std::string, std::string>& aliases) {
    // Keys must be upper case, since GetDigest upper-cases the name before the lookup; values are
    // canonical names that may still carry '-' or '/', which GetDigest rewrites afterwards.
    static constexpr std::pair<const char*, const char*> Rows[] = {
        {"1.2.840.113549.2.2", "MD2"},
        {"1.2.840.113549.2.4", "MD4"},
        {"1.2.840.113549.2.5", "MD5"},
        {"SHA1", "SHA-1"},
        {"1.3.14.3.2.26", "SHA-1"},
        {"SHA224", "SHA-224"},
        {"2.16.840.1.101.3.4.2.4", "SHA-224"},
        {"SHA256", "SHA-256"},
        {"2.16.840.1.101.3.4.2.1", "SHA-256"},
        {"SHA384", "SHA-384"},
        {"2.16.840.1.101.3.4.2.2", "SHA-384"},
        {"SHA512", "SHA-512"},
        {"2.16.840.1.101.3.4.2.3", "SHA-512"},
        {"SHA512/224", "SHA-512/224"},
        {"2.16.840.1.101.3.4.2.5", "SHA-512/224"},
        {"SHA512/256", "SHA-512/256"},
        {"2.16.840.1.101.3.4.2.6", "SHA-512/256"},
        {"RIPEMD-128", "RIPEMD128"},
        {"1.3.36.3.2.2", "RIPEMD128"},
        {"RIPEMD-160", "RIPEMD160"},
        {"1.3.36.3.2.1", "RIPEMD160"},
        {"RIPEMD-256", "RIPEMD256"},
        {"1.3.36.3.2.3", "RIPEMD256"},
        {"RIPEMD-320", "RIPEMD320"},
        {"1.2.643.2.2.9", "GOST3411"},
        {"2.16.840.1.101.3.4.2.7", "SHA3-224"},
        {"2.16.840.1.101.3.4.2.8", "SHA3-256"},
        {"2.16.840.1.101.3.4.2.9", "SHA3-384"},
        {"2.16.840.1.101.3.4.2.10", "SHA3-512"},
    };
    for (const auto& [key, name] : Rows)
        aliases.emplace(key, name);
}

// Linear search; the index is cast straight to the enum, so AlgorithmNames must stay in the same
// order as TDigestAlgorithm.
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
    Aliases = std::make_unique<std::unordered_map<std::string, std::string>>();
    AddAliases(*Aliases);
}

void TDigestUtilities::Finalize() {
    Aliases.reset();
}

IHashPtr TDigestUtilities::GetDigest(std::string_view name) {
    // Lazy start-up covers calls made before Boot or after Finalize.
    if (!Aliases)
        Boot();
    const std::string upper = AsciiUpper(name);
    const auto alias = Aliases->find(upper);
    // Example: "sha256" becomes "SHA256", whose alias gives "SHA-256", and "1.3.36.3.2.1" gives
    // "RIPEMD160"; a name with no alias passes through upper-cased.
    const std::string mechanism = alias == Aliases->end() ? upper : alias->second;

    std::string algorithmName = mechanism;
    for (char& c : algorithmName)
        if (c == '-' || c == '/')
            c = '_';
    TAlgorithm algorithm;
    // A name found in the table but not handled below, such as SHA3-224 (alias value "SHA3-224"
    // becomes "SHA3_224"), still falls through to the exception.
    if (FindAlgorithm(algorithmName, algorithm)) {
        // The other algorithms of the table are not built into this program.
        if (algorithm == TAlgorithm::SHA_256)
            return THashFactory::TCrypto::CreateSHA2_256();
        if (algorithm == TAlgorithm::RIPEMD160)
            return THashFactory::TCrypto::CreateRIPEMD160();
    }
    throw EArgumentCryptoException(Format("\"Digest \" %s not recognised.", mechanism));
}

} // namespace qn
