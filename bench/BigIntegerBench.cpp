#include <benchmark/benchmark.h>
#include <openssl/bn.h>

#include <memory>

#include "core/bigint/BigInteger.h"

// Our integers beside OpenSSL's BN on the same operands: a 256 x 256-bit
// product and the remainder of a 512-bit value by a 256-bit modulus.

namespace {

using qn::TBigInteger;

// Fixed operands (secp256k1's p and n, and their product plus a tail) so both
// sides see the same numbers on every run.
const char* const P256 = "fffffffffffffffffffffffffffffffffffffffffffffffffffffffefffffc2f";
const char* const N256 = "fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364141";
const char* const X512 = "c1a54e2f7b3d9e8a0f1e2d3c4b5a69788796a5b4c3d2e1f00f1e2d3c4b5a6978"
                         "8796a5b4c3d2e1f0123456789abcdef0fedcba9876543210a5a5a5a55a5a5a5a";

struct TBnDeleter {
    void operator()(BIGNUM* bn) const { BN_free(bn); }
    void operator()(BN_CTX* ctx) const { BN_CTX_free(ctx); }
};
using TBn = std::unique_ptr<BIGNUM, TBnDeleter>;
using TBnCtx = std::unique_ptr<BN_CTX, TBnDeleter>;

TBn BnFromHex(const char* hex) {
    BIGNUM* bn = nullptr;
    BN_hex2bn(&bn, hex);
    return TBn(bn);
}

void BM_Multiply256_ours(benchmark::State& state) {
    const TBigInteger x(P256, 16), y(N256, 16);
    for (auto _ : state)
        benchmark::DoNotOptimize(x.Multiply(y));
}

void BM_Multiply256_anchor(benchmark::State& state) {
    const TBn x = BnFromHex(P256), y = BnFromHex(N256), r(BN_new());
    const TBnCtx ctx(BN_CTX_new());
    for (auto _ : state) {
        BN_mul(r.get(), x.get(), y.get(), ctx.get());
        benchmark::DoNotOptimize(r.get());
    }
}

void BM_Remainder512By256_ours(benchmark::State& state) {
    const TBigInteger x(X512, 16), m(N256, 16);
    for (auto _ : state)
        benchmark::DoNotOptimize(x.Remainder(m));
}

void BM_Remainder512By256_anchor(benchmark::State& state) {
    const TBn x = BnFromHex(X512), m = BnFromHex(N256), r(BN_new());
    const TBnCtx ctx(BN_CTX_new());
    for (auto _ : state) {
        BN_mod(r.get(), x.get(), m.get(), ctx.get());
        benchmark::DoNotOptimize(r.get());
    }
}

} // namespace

BENCHMARK(BM_Multiply256_ours)->Name("BM_Multiply256/ours");
BENCHMARK(BM_Multiply256_anchor)->Name("BM_Multiply256/anchor");
BENCHMARK(BM_Remainder512By256_ours)->Name("BM_Remainder512By256/ours");
BENCHMARK(BM_Remainder512By256_anchor)->Name("BM_Remainder512By256/anchor");
