/*
 * Seed sets the state and the odd increment. NextUInt32 advances the 64-bit LCG and permutes the
 * old state into 32 output bits, and both byte fills are built from those words.
 */
#include "core/random/PCGRandomNumberGenerator.h"

#include "core/random/OSRandom.h"

namespace qn {

namespace {

constexpr std::uint64_t Multiplier = 6364136223846793005u; // the LCG multiplier of the PCG reference

} // namespace

TPCGRandomNumberGenerator::TPCGRandomNumberGenerator() {
    // The first eight OS bytes give the state and the last eight give the stream, each read most
    // significant byte first.
    TBytes seed(16);
    TOSRandom::GetBytes(seed);
    std::uint64_t state = 0, stream = 0;
    for (int i = 0; i < 8; ++i) {
        state = (state << 8) | seed[std::size_t(i)];
        stream = (stream << 8) | seed[std::size_t(i + 8)];
    }
    Seed(state, stream);
}

TPCGRandomNumberGenerator::TPCGRandomNumberGenerator(std::uint64_t state, std::uint64_t stream) {
    Seed(state, stream);
}

void TPCGRandomNumberGenerator::Seed(std::uint64_t state, std::uint64_t stream) {
    // The seeding of the PCG reference (pcg32_srandom_r).
    FState = 0;
    // Shifting left and setting the low bit keeps the increment odd, so the top bit of stream is
    // lost.
    FIncrement = (stream << 1) | 1;
    NextUInt32();
    FState += state;
    NextUInt32();
}

std::uint32_t TPCGRandomNumberGenerator::NextUInt32() {
    const std::uint64_t old = FState;
    FState = old * Multiplier + FIncrement;
    // The output comes from the state before the step, and its top five bits choose the rotation.
    const auto xorShifted = std::uint32_t(((old >> 18) ^ old) >> 27);
    const auto rotation = std::uint32_t(old >> 59);
    // The & 31 keeps the left shift below 32 when rotation is 0.
    return (xorShifted >> rotation) | (xorShifted << ((32 - rotation) & 31));
}

void TPCGRandomNumberGenerator::GetBytes(TBytes& data) {
    // Each word fills four bytes, low byte first. A 6-byte array uses two words and drops the
    // upper half of the second.
    for (std::size_t i = 0; i < data.size(); i += 4) {
        const std::uint32_t word = NextUInt32();
        for (std::size_t j = 0; j < 4 && i + j < data.size(); ++j)
            data[i + j] = std::uint8_t(word >> (8 * j));
    }
}

void TPCGRandomNumberGenerator::GetNonZeroBytes(TBytes& data) {
    // Each byte takes the low byte of new words until it is nonzero.
    for (auto& byte : data) {
        do
            byte = std::uint8_t(NextUInt32());
        while (byte == 0);
    }
}

} // namespace qn
