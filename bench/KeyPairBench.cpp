// Key-pair generation on secp256k1: our generator beside libsecp256k1's key
// creation, each with its own random draws and the compressed public key.
#include <benchmark/benchmark.h>
#include <secp256k1.h>
#include <sys/random.h>

#include <array>
#include <memory>
#include <stdexcept>

#include "core/CoreModules.h"
#include "core/SecureRandom.h"
#include "ec/ECDomainParameters.h"
#include "ec/ECKeyGenerationParameters.h"
#include "ec/ECKeyPairGenerator.h"
#include "ec/EcModules.h"
#include "ec/IECPublicKeyParameters.h"
#include "ec/SecNamedCurves.h"
#include "platform/ModuleSequence.h"

namespace {

// The program's start-up (random chain, named curves) once for the whole
// benchmark run, finalised at exit.
void StartModules() {
    static qn::TModuleSequence modules = [] {
        qn::TModuleSequence sequence;
        qn::AddCoreModules(sequence);
        qn::AddEcModules(sequence);
        return sequence;
    }();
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

// 32 bytes from the operating system until they are a valid secret key, the
// public key and its compressed encoding.
void BM_GenerateKeyPair_anchor(benchmark::State& state) {
    secp256k1_context* context = secp256k1_context_create(SECP256K1_CONTEXT_SIGN);
    for (auto _ : state) {
        std::array<unsigned char, 32> secret;
        do {
            if (getrandom(secret.data(), secret.size(), 0) != ssize_t(secret.size()))
                throw std::runtime_error("getrandom failed");
        } while (!secp256k1_ec_seckey_verify(context, secret.data()));
        secp256k1_pubkey publicKey;
        if (!secp256k1_ec_pubkey_create(context, &publicKey, secret.data()))
            throw std::runtime_error("secp256k1_ec_pubkey_create failed");
        std::array<unsigned char, 33> encoded;
        std::size_t length = encoded.size();
        secp256k1_ec_pubkey_serialize(context, encoded.data(), &length, &publicKey, SECP256K1_EC_COMPRESSED);
        benchmark::DoNotOptimize(encoded);
    }
    secp256k1_context_destroy(context);
}
BENCHMARK(BM_GenerateKeyPair_anchor)->Name("BM_GenerateKeyPair/anchor")->Unit(benchmark::kMicrosecond);

} // namespace
