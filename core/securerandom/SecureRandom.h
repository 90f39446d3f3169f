#pragma once

#include <atomic>
#include <string_view>

#include "core/random/Random.h"
#include "core/securerandom/IDigestRandomGenerator.h"
#include "core/securerandom/ISecureRandom.h"

namespace qn {

// The secure random generator: every draw goes to its seedable generator
// (usually a SHA-256 digest generator seeded from a process-wide counter and
// 32 bytes of the master generator, which hands out operating-system bytes).
// It derives from TRandom only for its interface; every drawing operation is
// overridden, so nothing ever comes from the subtractive generator.
class TSecureRandom : public TRandom, public ISecureRandom {
  public:
    // A SHA-256 digest generator seeded automatically; raises
    // EAccessCryptoException when the operating system's source fails.
    TSecureRandom();
    // An absent generator raises EArgumentNilCryptoException.
    explicit TSecureRandom(IRandomGeneratorPtr generator);

    // "<digest>PRNG" in any letter case, e.g. "SHA256PRNG".
    static ISecureRandomPtr GetInstance(std::string_view algorithm, bool autoSeed = true);
    // length bytes from the given generator; a negative length raises EArgumentCryptoException.
    static TBytes GetNextBytes(const ISecureRandomPtr& secureRandom, std::int32_t length);
    // The digest generator over the named digest, initialised, and seeded
    // with the next counter value and digest-size master bytes when autoSeed.
    static IDigestRandomGeneratorPtr CreatePrng(std::string_view name, bool autoSeed);
    static std::int64_t NextCounterValue();

    // Start-up: the counter from the clock and a new master generator over
    // the operating system's source. Finalize releases the master.
    static void Boot();
    static void Finalize();
    static ISecureRandomPtr Master() { return FMaster; }

    std::int32_t Next() override;
    std::int32_t Next(std::int32_t maxValue) override;
    std::int32_t Next(std::int32_t minValue, std::int32_t maxValue) override;
    double NextDouble() override;
    void NextBytes(TBytes& buf) override;
    void NextBytes(TBytes& buf, std::int32_t off, std::int32_t len) override;
    TBytes GenerateSeed(std::int32_t length) override;
    void SetSeed(const TBytes& seed) override;
    void SetSeed(std::int64_t seed) override;
    std::int32_t NextInt32() override;
    std::int64_t NextInt64() override;

  private:
    IRandomGeneratorPtr Fgenerator; // owned, never null

    static std::atomic<std::int64_t> FCounter;
    static ISecureRandomPtr FMaster;
};

} // namespace qn
