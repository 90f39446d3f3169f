#pragma once

#include <array>
#include <cstdint>

#include "core/random/IRandom.h"

namespace qn {

// A subtractive pseudo-random generator (Knuth): 55 live 32-bit values seeded
// from a constant and the seed; each step subtracts one entry from another.
// Not for secrets: it is the base of the secure generator, which overrides every
// draw. Each instance owns its table, so two instances with the same seed
// produce the same sequence whatever else is created in between.
class TRandom : public virtual IRandom {
  public:
    // Seeded with the millisecond tick count, reinterpreted as signed 32 bits.
    TRandom();
    explicit TRandom(std::int32_t seed);

    std::int32_t Next() override;
    std::int32_t Next(std::int32_t maxValue) override;
    std::int32_t Next(std::int32_t minValue, std::int32_t maxValue) override;
    double NextDouble() override;
    void NextBytes(TBytes& buf) override;

  protected:
    // The next step as a double in [0, 1).
    virtual double Sample();

  private:
    static constexpr std::int32_t SeedConstant = 161803398;
    static constexpr std::int32_t Modulus = 2147483647;
    static constexpr int TableLength = 56;

    // One step of the generator: a value in [0, 2147483646].
    std::int32_t Step();
    double GetSampleForLargeRange();

    // Entry 0 is never used; entries 1..55 are the state. Values stay in
    // [0, 2147483646] after seeding; all wrap arithmetic runs on unsigned types.
    std::array<std::int32_t, TableLength> FSeedArray{};
    std::int32_t Finext = 0;  // entry the next step overwrites
    std::int32_t Finextp = 0; // entry the next step subtracts
};

} // namespace qn
