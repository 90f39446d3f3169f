// secp256k1 field multiply, square and invert: our field elements beside
// OpenSSL's BN_mod_mul, BN_mod_sqr and BN_mod_inverse on the same numbers.
#include <benchmark/benchmark.h>
#include <openssl/bn.h>

#include <memory>

#include "ec/field/FpFieldElement.h"

namespace {

// SEC 2 section 2.4.1.
const char* const PrimeHex = "fffffffffffffffffffffffffffffffffffffffffffffffffffffffefffffc2f";
// The x and y coordinates of the secp256k1 base point: two arbitrary field values.
const char* const AHex = "79be667ef9dcbbac55a06295ce870b07029bfcdb2dce28d959f2815b16f81798";
const char* const BHex = "483ada7726a3c4655da4fbfc0e1108a8fd17b448a68554199c47d08ffb10d4b8";

// Parses the prime again on each call; it is used only in setup, outside timing.
qn::IECFieldElementPtr Element(const char* hex) {
    return std::make_shared<qn::TFpFieldElement>(qn::TBigInteger(PrimeHex, 16), qn::TBigInteger(hex, 16));
}

// OpenSSL operands for one benchmark run.
struct TBnOperands {
    // The context comes from the member initialiser, before the constructor body parses the
    // operands.
    BN_CTX* ctx = BN_CTX_new();
    BIGNUM* p = nullptr;
    BIGNUM* a = nullptr;
    BIGNUM* b = nullptr;

    // BN_hex2bn with a null target allocates the BIGNUM it fills.
    TBnOperands() {
        BN_hex2bn(&p, PrimeHex);
        BN_hex2bn(&a, AHex);
        BN_hex2bn(&b, BHex);
    }
    ~TBnOperands() {
        BN_free(p);
        BN_free(a);
        BN_free(b);
        BN_CTX_free(ctx);
    }
    // Copying is deleted because a copy would free the same pointers a second time.
    TBnOperands(const TBnOperands&) = delete;
    TBnOperands& operator=(const TBnOperands&) = delete;
};

// Each loop feeds its result back in, so no step can be skipped.
void BM_FieldMultiply_ours(benchmark::State& state) {
    qn::IECFieldElementPtr a = Element(AHex);
    const qn::IECFieldElementPtr b = Element(BHex);
    // Each product becomes the next left operand while b stays fixed, so every step depends on the
    // one before.
    for (auto _ : state)
        a = a->Multiply(b);
    // One DoNotOptimize after the loop is enough, because the chain of results cannot be dropped
    // piecemeal.
    benchmark::DoNotOptimize(a);
}
void BM_FieldMultiply_anchor(benchmark::State& state) {
    TBnOperands bn;
    for (auto _ : state) {
        // The result is written in place over a, matching the feedback in the "ours" loop.
        if (!BN_mod_mul(bn.a, bn.a, bn.b, bn.p, bn.ctx))
            state.SkipWithError("BN_mod_mul failed");
    }
    benchmark::DoNotOptimize(bn.a);
}

void BM_FieldSquare_ours(benchmark::State& state) {
    qn::IECFieldElementPtr a = Element(AHex);
    for (auto _ : state)
        a = a->Square();
    benchmark::DoNotOptimize(a);
}
void BM_FieldSquare_anchor(benchmark::State& state) {
    TBnOperands bn;
    for (auto _ : state) {
        if (!BN_mod_sqr(bn.a, bn.a, bn.p, bn.ctx))
            state.SkipWithError("BN_mod_sqr failed");
    }
    benchmark::DoNotOptimize(bn.a);
}

// A nonzero element stays nonzero under inversion, so every step has an inverse; the value
// alternates between a and its inverse.
void BM_FieldInvert_ours(benchmark::State& state) {
    qn::IECFieldElementPtr a = Element(AHex);
    for (auto _ : state)
        a = a->Invert();
    benchmark::DoNotOptimize(a);
}
void BM_FieldInvert_anchor(benchmark::State& state) {
    TBnOperands bn;
    for (auto _ : state) {
        // BN_mod_inverse returns null on failure and writes over bn.a in place otherwise.
        if (!BN_mod_inverse(bn.a, bn.a, bn.p, bn.ctx))
            state.SkipWithError("BN_mod_inverse failed");
    }
    benchmark::DoNotOptimize(bn.a);
}

} // namespace

// Each operation is registered as an "ours" and "anchor" pair under one name.
BENCHMARK(BM_FieldMultiply_ours)->Name("BM_FieldMultiply/ours");
BENCHMARK(BM_FieldMultiply_anchor)->Name("BM_FieldMultiply/anchor");
BENCHMARK(BM_FieldSquare_ours)->Name("BM_FieldSquare/ours");
BENCHMARK(BM_FieldSquare_anchor)->Name("BM_FieldSquare/anchor");
BENCHMARK(BM_FieldInvert_ours)->Name("BM_FieldInvert/ours");
BENCHMARK(BM_FieldInvert_anchor)->Name("BM_FieldInvert/anchor");
