#pragma once

#include "core/random/IRandomGenerator.h"
#include "core/random/IRandomNumberGenerator.h"

namespace qn {

// A seedable-generator front over a byte source: seed material is ignored
// and every byte comes from the source (by default the operating system's).
class TCryptoApiRandomGenerator : public IRandomGenerator {
  public:
    TCryptoApiRandomGenerator();
    explicit TCryptoApiRandomGenerator(IRandomNumberGeneratorPtr rng);

    void AddSeedMaterial(const TBytes& inSeed) override;
    void AddSeedMaterial(std::int64_t rSeed) override;
    void NextBytes(TBytes& bytes) override;
    void NextBytes(TBytes& bytes, std::int32_t start, std::int32_t len) override;

  private:
    IRandomNumberGeneratorPtr FrndProv; // owned, never null
};

} // namespace qn
