// Key-pair generation on secp256k1: our generator beside libsecp256k1's key
// creation, each with its own random draws and the compressed public key.
// Then one whole wallet (coin 0) beside the same wallet made with libsecp256k1
// and OpenSSL's digests.
#include <benchmark/benchmark.h>
#include <secp256k1.h>
#include <sys/random.h>

#include <array>
#include <memory>
#include <stdexcept>

#include <openssl/evp.h>

#include <string>

#include "app/ProgramModules.h"
#include "core/securerandom/SecureRandom.h"
#include "ec/keys/ECKeyGenerationParameters.h"
#include "ec/keys/ECKeyPairGenerator.h"
#include "ec/keys/IECPublicKeyParameters.h"
#include "ec/params/ECDomainParameters.h"
#include "ec/params/SecNamedCurves.h"
#include "platform/ModuleSequence.h"
#include "wallet/WalletGeneration.h"

namespace {

// The program's start-up (random chain, named curves, Base58) once for the
// whole benchmark run, finalised at exit.
void StartModules() {
    static qn::TModuleSequence modules = qn::ProgramModules();
    static qn::TModuleScope scope(modules);
}

// secp256k1's domain parameters from the named-curve registry, as a wallet
// generation builds them. Needs the modules started.
qn::IECDomainParametersPtr Secp256k1Domain() {
    const qn::IX9ECParametersPtr x9 = qn::TSecNamedCurves::GetByName("secp256k1");
    return std::make_shared<qn::TECDomainParameters>(x9->GetCurve(), x9->GetG(), x9->GetN(), x9->GetH(),
                                                     x9->GetSeed());
}

void BM_GenerateKeyPair_ours(benchmark::State& state) {
    StartModules();
    qn::TECKeyPairGenerator generator("ECDSA");
    generator.Init(std::make_shared<qn::TECKeyGenerationParameters>(Secp256k1Domain(),
                                                                    std::make_shared<qn::TSecureRandom>()));
    for (auto _ : state) {
        const qn::IAsymmetricCipherKeyPairPtr pair = generator.GenerateKeyPair();
        const auto publicKey = std::dynamic_pointer_cast<qn::IECPublicKeyParameters>(pair->GetPublic());
        benchmark::DoNotOptimize(publicKey->GetQ()->GetEncoded(true));
    }
}
BENCHMARK(BM_GenerateKeyPair_ours)->Name("BM_GenerateKeyPair/ours")->Unit(benchmark::kMicrosecond);

struct TReferenceKeyPair {
    std::array<unsigned char, 32> secret;
    std::array<unsigned char, 33> publicKey;
};

// 32 bytes from the operating system until they are a valid secret key, the
// public key and its compressed encoding, by libsecp256k1.
TReferenceKeyPair ReferenceKeyPair(const secp256k1_context* context) {
    TReferenceKeyPair pair;
    do {
        if (getrandom(pair.secret.data(), pair.secret.size(), 0) != ssize_t(pair.secret.size()))
            throw std::runtime_error("getrandom failed");
    } while (!secp256k1_ec_seckey_verify(context, pair.secret.data()));
    secp256k1_pubkey point;
    if (!secp256k1_ec_pubkey_create(context, &point, pair.secret.data()))
        throw std::runtime_error("secp256k1_ec_pubkey_create failed");
    std::size_t length = pair.publicKey.size();
    secp256k1_ec_pubkey_serialize(context, pair.publicKey.data(), &length, &point, SECP256K1_EC_COMPRESSED);
    return pair;
}

void BM_GenerateKeyPair_anchor(benchmark::State& state) {
    secp256k1_context* context = secp256k1_context_create(SECP256K1_CONTEXT_SIGN);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReferenceKeyPair(context));
    secp256k1_context_destroy(context);
}
BENCHMARK(BM_GenerateKeyPair_anchor)->Name("BM_GenerateKeyPair/anchor")->Unit(benchmark::kMicrosecond);

void BM_WalletGeneration_ours(benchmark::State& state) {
    StartModules();
    for (auto _ : state)
        benchmark::DoNotOptimize(qn::GenerateFreshWallet(0));
}
BENCHMARK(BM_WalletGeneration_ours)->Name("BM_WalletGeneration/ours")->Unit(benchmark::kMicrosecond);

using TDigest = std::basic_string<unsigned char>;

TDigest Digest(const EVP_MD* md, const TDigest& bytes) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!EVP_Digest(bytes.data(), bytes.size(), out, &length, md, nullptr))
        throw std::runtime_error("EVP_Digest failed");
    return TDigest(out, length);
}

// Base58Check over the Bitcoin alphabet, by repeated division.
std::string Base58Check(TDigest bytes) {
    static const char alphabet[] = "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";
    bytes += Digest(EVP_sha256(), Digest(EVP_sha256(), bytes)).substr(0, 4);
    std::string text;
    for (std::size_t start = 0; start < bytes.size();) {
        unsigned remainder = 0;
        for (std::size_t i = start; i < bytes.size(); ++i) {
            const unsigned value = remainder * 256 + bytes[i];
            bytes[i] = static_cast<unsigned char>(value / 58);
            remainder = value % 58;
        }
        text.insert(text.begin(), alphabet[remainder]);
        while (start < bytes.size() && bytes[start] == 0)
            ++start;
    }
    return text;
}

// The same wallet: two keys redrawn until both lie in [2^247, 2^255), the
// address of version 0x00, hash of public key 1 and public key 2, and the two
// keys in wallet import form.
void BM_WalletGeneration_anchor(benchmark::State& state) {
    secp256k1_context* context = secp256k1_context_create(SECP256K1_CONTEXT_SIGN);
    const auto fits = [](const TReferenceKeyPair& pair) {
        return pair.secret[0] <= 0x7F && (pair.secret[0] != 0 || pair.secret[1] >= 0x80);
    };
    for (auto _ : state) {
        TReferenceKeyPair pairs[2];
        do {
            pairs[0] = ReferenceKeyPair(context);
            pairs[1] = ReferenceKeyPair(context);
        } while (!fits(pairs[0]) || !fits(pairs[1]));
        const TDigest key1(pairs[0].publicKey.begin(), pairs[0].publicKey.end());
        const TDigest key2(pairs[1].publicKey.begin(), pairs[1].publicKey.end());
        const TDigest address = TDigest(1, 0x00) + Digest(EVP_ripemd160(), Digest(EVP_sha256(), key1)) + key2;
        benchmark::DoNotOptimize(Base58Check(address));
        for (const TReferenceKeyPair& pair : pairs)
            benchmark::DoNotOptimize(Base58Check(
                TDigest(1, 0x80) + TDigest(pair.secret.begin(), pair.secret.end()) + TDigest(1, 0x01)));
    }
    secp256k1_context_destroy(context);
}
BENCHMARK(BM_WalletGeneration_anchor)->Name("BM_WalletGeneration/anchor")->Unit(benchmark::kMicrosecond);

} // namespace
