// SHA-256 and RIPEMD-160 throughput on 1 MiB, ours beside OpenSSL's.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include "core/hash/HashFactory.h"

namespace {

const qn::TBytes& Message() {
    // The 1 MiB buffer is built once, on first use, outside any timed loop, and shared by all four
    // benchmarks.
    static const qn::TBytes message = [] {
        qn::TBytes bytes(1 << 20);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = std::uint8_t(i * 131 + 7);
        return bytes;
    }();
    return message;
}

void RunOurs(benchmark::State& state, const qn::IHashPtr& hash) {
    const qn::TBytes& message = Message();
    // Each iteration hashes the whole buffer from scratch.
    for (auto _ : state)
        benchmark::DoNotOptimize(hash->ComputeBytes(message));
    // Reporting the bytes lets google benchmark print throughput rather than time alone.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(message.size()));
}

void RunOpenSsl(benchmark::State& state, const EVP_MD* digest) {
    const qn::TBytes& message = Message();
    // EVP_MAX_MD_SIZE holds the output of either digest.
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    for (auto _ : state) {
        // With a null engine argument, EVP_Digest uses the default implementation for the digest.
        if (!EVP_Digest(message.data(), message.size(), out, &length, digest, nullptr))
            state.SkipWithError("OpenSSL digest failed");
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(message.size()));
}

void BM_Sha256_1MiB_ours(benchmark::State& state) {
    RunOurs(state, qn::THashFactory::TCrypto::CreateSHA2_256());
}
void BM_Sha256_1MiB_anchor(benchmark::State& state) {
    RunOpenSsl(state, EVP_sha256());
}
void BM_Ripemd160_1MiB_ours(benchmark::State& state) {
    RunOurs(state, qn::THashFactory::TCrypto::CreateRIPEMD160());
}
void BM_Ripemd160_1MiB_anchor(benchmark::State& state) {
    RunOpenSsl(state, EVP_ripemd160());
}

} // namespace

BENCHMARK(BM_Sha256_1MiB_ours)->Name("BM_Sha256_1MiB/ours");
BENCHMARK(BM_Sha256_1MiB_anchor)->Name("BM_Sha256_1MiB/anchor");
BENCHMARK(BM_Ripemd160_1MiB_ours)->Name("BM_Ripemd160_1MiB/ours");
BENCHMARK(BM_Ripemd160_1MiB_anchor)->Name("BM_Ripemd160_1MiB/anchor");
