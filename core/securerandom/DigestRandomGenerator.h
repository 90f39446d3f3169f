#pragma once

#include "core/hash/IHash.h"
#include "core/securerandom/IDigestRandomGenerator.h"

namespace qn {

// A hash-based deterministic random bit generator. Seed and state are each
// one digest long; output is the sequence of states
//   state := H(LE64(stateCounter) || state || seed),
// and every tenth state step the seed is cycled: seed := H(seed || LE64(seedCounter)).
// Seed material only changes the seed: seed := H(material || seed).
//
// The digest is owned and used for every hashing step; it must be initialised
// by the creator. All operations of all instances are serialised on one
// class-wide lock, which exists between CreateLock and DestroyLock (start-up
// and exit).
class TDigestRandomGenerator : public IDigestRandomGenerator {
  public:
    explicit TDigestRandomGenerator(IHashPtr digest);
    ~TDigestRandomGenerator() override;
    TDigestRandomGenerator(const TDigestRandomGenerator&) = delete;
    TDigestRandomGenerator& operator=(const TDigestRandomGenerator&) = delete;

    void AddSeedMaterial(const TBytes& inSeed) override;
    void AddSeedMaterial(std::int64_t rSeed) override;
    void NextBytes(TBytes& bytes) override;
    // One state step happens on every call, also for len 0.
    void NextBytes(TBytes& bytes, std::int32_t start, std::int32_t len) override;

    static void CreateLock();
    static void DestroyLock();

  private:
    void Update(const TBytes& data);
    void UpdateCounter(std::int64_t counter);
    void FinishInto(TBytes& target);
    void GenerateState();
    void CycleSeed();

    std::int64_t FstateCounter = 1;
    std::int64_t FseedCounter = 1;
    IHashPtr Fdigest;
    TBytes Fstate; // digest size, secret
    TBytes Fseed;  // digest size, secret
};

} // namespace qn
