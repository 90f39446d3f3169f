// One public key from a private scalar on secp256k1: our fixed-point comb
// beside libsecp256k1's secp256k1_ec_pubkey_create and OpenSSL's EC_POINT_mul,
// each from 32 scalar bytes to the 33-byte compressed encoding.
#include <benchmark/benchmark.h>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/obj_mac.h>
#include <secp256k1.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/CoreModules.h"
#include "ec/EcModules.h"
#include "ec/curve/FpCurve.h"
#include "ec/multiplier/FixedPointCombMultiplier.h"
#include "platform/ModuleSequence.h"

namespace {

using TScalar = std::array<std::uint8_t, 32>;

// Scalars below n with every byte in use, the same for all three sides.
std::vector<TScalar> Scalars() {
    // 64 scalars, cycled by every benchmark loop, so the cost is averaged over many keys rather
    // than measured on one.
    std::vector<TScalar> scalars(64);
    // A fixed seed gives all three sides, and every run, the same sequence of scalars.
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    for (TScalar& scalar : scalars) {
        for (std::uint8_t& byte : scalar) {
            // A 64-bit linear congruential step; each byte comes from its top eight bits.
            state = state * 6364136223846793005u + 1442695040888963407u;
            byte = static_cast<std::uint8_t>(state >> 56);
        }
        // With the top bit of the big-endian first byte cleared, the value is below 2^255, which
        // is under n because n begins with 0xFF.
        scalar[0] &= 0x7F; // below n
    }
    return scalars;
}

// secp256k1 of SEC 2 section 2.4.1, in the coordinate system it computes in
// (Jacobian-modified), and its base point G.
struct TOurCurve {
    // modules is declared before scope, so scope is made after both module sets are added and is
    // destroyed before the sequence it covers.
    qn::TModuleSequence modules;
    std::unique_ptr<qn::TModuleScope> scope;
    qn::IECCurvePtr curve; // held: its points refer to it weakly
    qn::IECPointPtr g;

    TOurCurve() {
        qn::AddCoreModules(modules);
        qn::AddEcModules(modules);
        scope = std::make_unique<qn::TModuleScope>(modules);
        // The curve and G are built once, outside the timed loop, from the same prime and order
        // that the other benchmarks use.
        curve = qn::TFpCurve::Create(
            Hex("FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEFFFFFC2F"), Hex("0"), Hex("7"),
            Hex("FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEBAAEDCE6AF48A03BBFD25E8CD0364141"), Hex("1"));
        g = curve->ValidatePoint(Hex("79BE667EF9DCBBAC55A06295CE870B07029BFCDB2DCE28D959F2815B16F81798"),
                                 Hex("483ADA7726A3C4655DA4FBFC0E1108A8FD17B448A68554199C47D08FFB10D4B8"));
    }
    static qn::TBigInteger Hex(const char* text) { return qn::TBigInteger(text, 16); }
};

void BM_Comb(benchmark::State& state) {
    const TOurCurve curve;
    const std::vector<TScalar> scalars = Scalars();
    std::size_t next = 0;
    for (auto _ : state) {
        // next wraps modulo the vector size, so any iteration count works.
        const TScalar& scalar = scalars[next++ % scalars.size()];
        // The scalar is converted inside the loop, as the other sides convert their bytes too, so
        // every side is timed from 32 raw bytes.
        const qn::TBigInteger k(1, qn::TBytes(scalar.begin(), scalar.end()));
        // A fresh multiplier per iteration; the timing includes the compressed 33-byte encoding,
        // as the anchors' timings do.
        qn::TBytes encoded = qn::TFixedPointCombMultiplier().Multiply(curve.g, k)->GetEncoded(true);
        benchmark::DoNotOptimize(encoded.data());
    }
}

void BM_Secp256k1(benchmark::State& state) {
    secp256k1_context* context = secp256k1_context_create(SECP256K1_CONTEXT_NONE);
    const std::vector<TScalar> scalars = Scalars();
    std::size_t next = 0;
    for (auto _ : state) {
        secp256k1_pubkey key;
        std::array<std::uint8_t, 33> encoded;
        std::size_t length = encoded.size();
        // On failure, google benchmark marks the run as an error and ends it at the next loop
        // check.
        if (!secp256k1_ec_pubkey_create(context, &key, scalars[next++ % scalars.size()].data()) ||
            !secp256k1_ec_pubkey_serialize(context, encoded.data(), &length, &key, SECP256K1_EC_COMPRESSED))
            state.SkipWithError("libsecp256k1 failed");
        benchmark::DoNotOptimize(encoded.data());
    }
    secp256k1_context_destroy(context);
}

void BM_OpenSsl(benchmark::State& state) {
    // The group, point, context and number are made once outside the loop and freed after it, in
    // reverse order.
    EC_GROUP* group = EC_GROUP_new_by_curve_name(NID_secp256k1);
    EC_POINT* point = EC_POINT_new(group);
    BN_CTX* ctx = BN_CTX_new();
    BIGNUM* k = BN_new();
    const std::vector<TScalar> scalars = Scalars();
    std::size_t next = 0;
    for (auto _ : state) {
        std::array<std::uint8_t, 33> encoded;
        const TScalar& scalar = scalars[next++ % scalars.size()];
        // A null point and scalar make EC_POINT_mul compute k times the group's generator only;
        // point2oct returns the length written, so anything but 33 counts as failure.
        if (!BN_bin2bn(scalar.data(), static_cast<int>(scalar.size()), k) ||
            !EC_POINT_mul(group, point, k, nullptr, nullptr, ctx) ||
            EC_POINT_point2oct(group, point, POINT_CONVERSION_COMPRESSED, encoded.data(), encoded.size(),
                               ctx) != encoded.size())
            state.SkipWithError("OpenSSL failed");
        benchmark::DoNotOptimize(encoded.data());
    }
    BN_free(k);
    BN_CTX_free(ctx);
    EC_POINT_free(point);
    EC_GROUP_free(group);
}

} // namespace

// BM_Comb is registered twice under two names, so each anchor has an "ours" entry beside it.
BENCHMARK(BM_Comb)->Name("BM_CombVsSecp256k1/ours");
BENCHMARK(BM_Secp256k1)->Name("BM_CombVsSecp256k1/anchor");
BENCHMARK(BM_Comb)->Name("BM_CombVsOpenSsl/ours");
BENCHMARK(BM_OpenSsl)->Name("BM_CombVsOpenSsl/anchor");
