/*
 * Implements the secure generator. Boot sets the shared counter from the clock and creates the
 * master generator over the operating system's source. CreatePrng builds digest generators seeded
 * from that counter and from the master. Every instance passes seeding and byte draws on to its
 * own generator, and integer and double draws are built from those bytes. Boot must run before any
 * auto-seeded generator is created, because seeding reads the master; while the master is absent,
 * GetNextBytes on it raises EInvalidOperationCryptoException.
 */
#include "core/securerandom/SecureRandom.h"

#include <algorithm>
#include <cctype>

#include "core/encoding/TextEncoding.h"
#include "core/hash/DigestUtilities.h"
#include "core/random/CryptoApiRandomGenerator.h"
#include "core/random/Times.h"
#include "core/securerandom/DigestRandomGenerator.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "platform/Wipe.h"

namespace qn {

std::atomic<std::int64_t> TSecureRandom::FCounter{0};
ISecureRandomPtr TSecureRandom::FMaster;

TSecureRandom::TSecureRandom() : TSecureRandom(CreatePrng("SHA256", true)) {}

TSecureRandom::TSecureRandom(IRandomGeneratorPtr generator) : TRandom(0), Fgenerator(std::move(generator)) {
    if (!Fgenerator)
        throw EArgumentNilCryptoException("Generator Cannot be Nil");
}

void TSecureRandom::Boot() {
    // The product wraps: present-day tick counts times 100 exceed 63 bits.
    FCounter = std::int64_t(std::uint64_t(TTimes::CurrentTicks()) * 100u);
    FMaster = std::make_shared<TSecureRandom>(std::make_shared<TCryptoApiRandomGenerator>());
}

void TSecureRandom::Finalize() {
    FMaster.reset();
}

std::int64_t TSecureRandom::NextCounterValue() {
    // fetch_add on a signed atomic wraps like the unsigned add.
    return FCounter.fetch_add(1) + 1;
}

IDigestRandomGeneratorPtr TSecureRandom::CreatePrng(std::string_view name, bool autoSeed) {
    const IHashPtr digest = TDigestUtilities::GetDigest(name);
    // The digest generator expects its creator to hand over an initialised digest.
    digest->Initialize();
    auto prng = std::make_shared<TDigestRandomGenerator>(digest);
    if (autoSeed) {
        // The counter value goes in first, then digest-size master bytes; each of the two changes
        // only the seed.
        prng->AddSeedMaterial(NextCounterValue());
        TBytes seed = GetNextBytes(FMaster, digest->GetHashSize());
        prng->AddSeedMaterial(seed);
        // The local copy of the seed is wiped once the generator has taken it in.
        Wipe(seed);
    }
    return prng;
}

ISecureRandomPtr TSecureRandom::GetInstance(std::string_view algorithm, bool autoSeed) {
    const std::string name = AsciiUpper(algorithm);
    constexpr std::string_view Suffix = "PRNG";
    // The name is upper-cased before the check, so "sha256prng" becomes "SHA256PRNG" and "SHA256"
    // is the digest name passed on.
    if (name.size() >= Suffix.size() && name.ends_with(Suffix))
        return std::make_shared<TSecureRandom>(
            CreatePrng(name.substr(0, name.size() - Suffix.size()), autoSeed));
    throw EArgumentCryptoException(Format("Unrecognised PRNG Algorithm: %s \"algorithm\"", algorithm));
}

TBytes TSecureRandom::GetNextBytes(const ISecureRandomPtr& secureRandom, std::int32_t length) {
    if (length < 0)
        throw EArgumentCryptoException("Length Cannot be Negative, \"length\"");
    if (!secureRandom)
        throw EInvalidOperationCryptoException("The master random generator is not running");
    // A zero length gives an empty buffer, which is still passed to NextBytes.
    TBytes bytes(static_cast<std::size_t>(length));
    secureRandom->NextBytes(bytes);
    return bytes;
}

TBytes TSecureRandom::GenerateSeed(std::int32_t length) {
    return GetNextBytes(FMaster, length);
}

void TSecureRandom::SetSeed(const TBytes& seed) {
    Fgenerator->AddSeedMaterial(seed);
}

void TSecureRandom::SetSeed(std::int64_t seed) {
    Fgenerator->AddSeedMaterial(seed);
}

void TSecureRandom::NextBytes(TBytes& buf) {
    Fgenerator->NextBytes(buf);
}

void TSecureRandom::NextBytes(TBytes& buf, std::int32_t off, std::int32_t len) {
    Fgenerator->NextBytes(buf, off, len);
}

std::int32_t TSecureRandom::NextInt32() {
    TBytes bytes(4);
    NextBytes(bytes);
    // Big-endian: the bytes 01 02 03 04 give 0x01020304.
    return std::int32_t(std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 |
                        std::uint32_t(bytes[2]) << 8 | std::uint32_t(bytes[3]));
}

std::int64_t TSecureRandom::NextInt64() {
    const std::int32_t high = NextInt32();
    const std::int32_t low = NextInt32();
    // The low half goes through uint32_t so that its sign bit does not spread into the high word.
    return std::int64_t(std::uint64_t(std::uint32_t(high)) << 32 | std::uint32_t(low));
}

std::int32_t TSecureRandom::Next() {
    // Masking off the sign bit gives a value in [0, 2^31 - 1].
    return NextInt32() & 0x7FFFFFFF;
}

std::int32_t TSecureRandom::Next(std::int32_t maxValue) {
    if (maxValue < 0)
        throw EArgumentOutOfRangeCryptoException("Cannot be Negative  \"maxValue\"");
    if (maxValue <= 1)
        return 0;
    if ((maxValue & (maxValue - 1)) == 0) // a power of two: the top bits of a 31-bit draw
        return std::int32_t((std::int64_t(Next()) * maxValue) >> 31);
    // Unbiased rejection: only draws below the largest multiple of maxValue
    // that fits in 31 bits are used, so every remainder is equally likely.
    const std::int64_t limit = (std::int64_t(1) << 31) / maxValue * maxValue;
    // Example: maxValue 3 gives limit 2147483646, so only the draws 2147483646 and 2147483647 are
    // rejected.
    for (;;) {
        const std::int32_t bits = Next();
        if (bits < limit)
            return bits % maxValue;
    }
}

std::int32_t TSecureRandom::Next(std::int32_t minValue, std::int32_t maxValue) {
    if (maxValue < minValue)
        throw EArgumentCryptoException("maxValue Cannot be Less Than minValue");
    if (maxValue == minValue)
        return minValue;
    // The subtraction is done unsigned so it cannot overflow; a result that reads as negative
    // means the span is above 2^31 - 1. For example, min -2^31 and max 1 give 2^31 + 1, which
    // reads as negative.
    const auto diff = std::int32_t(std::uint32_t(maxValue) - std::uint32_t(minValue));
    // Next(diff) lies in [0, diff), so the result lies in [minValue, maxValue).
    if (diff > 0)
        return minValue + Next(diff);
    // The range is wider than 31 bits: draw until a value falls inside it.
    for (;;) {
        const std::int32_t value = NextInt32();
        if (value >= minValue && value < maxValue)
            return value;
    }
}

double TSecureRandom::NextDouble() {
    // In [0, 1]: 2^64 - 1 and its neighbours round up to exactly 1.0.
    const auto draw = std::uint64_t(NextInt64());
    // Dividing by 2^64 in long double maps the unsigned 64-bit draw onto the unit interval before
    // it is narrowed to double.
    return double(static_cast<long double>(draw) / 18446744073709551616.0L);
}

} // namespace qn
