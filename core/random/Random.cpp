/*
 * A lagged subtractive generator. The constructor spreads the seed over table entries 1..55 and
 * stirs them. Each Step replaces one entry with its difference from another, and every draw is
 * built on Step's value. All arithmetic wraps in 32 bits, and negative differences are lifted by
 * Modulus.
 */
#include "core/random/Random.h"

#include "platform/Clock.h"
#include "platform/Exceptions.h"

namespace qn {

namespace {

// Signed 32-bit subtraction with wrap-around, done on unsigned values.
std::int32_t WrapSub(std::int32_t a, std::int32_t b) {
    return std::int32_t(std::uint32_t(a) - std::uint32_t(b));
}

std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
    return std::int32_t(std::uint32_t(a) + std::uint32_t(b));
}

} // namespace

// Seeded from the tick count, so generators created in the same tick give the same sequence.
TRandom::TRandom() : TRandom(std::int32_t(GetTickCount32())) {}

TRandom::TRandom(std::int32_t seed) {
    // The absolute value is taken in 32 bits, so the most negative seed stays
    // negative and the start value wraps.
    const std::int32_t magnitude = seed < 0 ? WrapSub(0, seed) : seed;
    std::int32_t mj = WrapSub(SeedConstant, magnitude);
    FSeedArray[55] = mj;
    std::int32_t mk = 1;
    for (int i = 1; i <= 54; ++i) {
        // 21 * i mod 55 visits each index 1..54 once, because 21 and 55 share no factor: i = 1, 2,
        // 3 give 21, 42, 8.
        const int ii = (21 * i) % 55;
        FSeedArray[ii] = mk;
        mk = WrapSub(mj, mk);
        if (mk < 0)
            mk = WrapAdd(mk, Modulus);
        mj = FSeedArray[ii];
    }
    // Four passes subtract the entry 31 places on, cyclically within 1..55. For example, i = 1
    // uses entry 32 and i = 25 uses entry 1.
    for (int pass = 0; pass < 4; ++pass) {
        for (int i = 1; i <= 55; ++i) {
            FSeedArray[i] = WrapSub(FSeedArray[i], FSeedArray[1 + (i + 30) % 55]);
            if (FSeedArray[i] < 0)
                FSeedArray[i] = WrapAdd(FSeedArray[i], Modulus);
        }
    }
    Finext = 0;
    // Step pre-increments both indices, so the first draw reads entries 1 and 22.
    Finextp = 21;
}

std::int32_t TRandom::Step() {
    // Both indices wrap back to 1, so entry 0 is never read.
    int i = Finext + 1;
    if (i >= TableLength)
        i = 1;
    int j = Finextp + 1;
    if (j >= TableLength)
        j = 1;
    std::int32_t value = WrapSub(FSeedArray[i], FSeedArray[j]);
    if (value < 0)
        value = WrapAdd(value, Modulus);
    FSeedArray[i] = value;
    Finext = i;
    Finextp = j;
    return value;
}

double TRandom::Sample() {
    return double((long double)Step() * (1.0L / (long double)Modulus));
}

std::int32_t TRandom::Next() {
    return Step();
}

std::int32_t TRandom::Next(std::int32_t maxValue) {
    if (maxValue < 0)
        throw EArgumentOutOfRangeCryptoException("maxValue Must be Positive");
    // Truncation maps the sample to 0..maxValue-1, and maxValue 0 gives 0.
    return std::int32_t((long double)Sample() * (long double)maxValue);
}

std::int32_t TRandom::Next(std::int32_t minValue, std::int32_t maxValue) {
    if (minValue > maxValue)
        throw EArgumentOutOfRangeCryptoException("minValue Cannot be Greater Than maxValue");
    // The range is computed in 64 bits: -2147483648 to 2147483647 gives 4294967295.
    const std::int64_t range = std::int64_t(maxValue) - minValue;
    if (range <= 2147483647)
        return std::int32_t(minValue + std::int64_t((long double)Sample() * (long double)range));
    // Wider ranges use a two-step sample. The sum stays within the requested range, so the
    // unsigned casts return it unchanged.
    const std::int64_t sum =
        std::int64_t((long double)GetSampleForLargeRange() * (long double)range) + minValue;
    return std::int32_t(std::uint32_t(std::uint64_t(sum)));
}

double TRandom::GetSampleForLargeRange() {
    std::int64_t a = Step();
    const std::int32_t b = Step();
    // The parity of the second step sets the sign of the first before the shift and scaling.
    if (b % 2 == 0)
        a = -a;
    return double(((long double)a + 2147483646.0L) / 4294967293.0L);
}

double TRandom::NextDouble() {
    return Sample();
}

void TRandom::NextBytes(TBytes& buf) {
    if (buf.empty())
        throw EArgumentNilCryptoException("Buffer Cannot be Nil");
    for (auto& byte : buf)
        byte = std::uint8_t(Step());
}

} // namespace qn
