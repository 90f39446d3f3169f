#include "core/random/CryptoApiRandomGenerator.h"

#include <algorithm>
#include <cassert>

#include "core/random/RandomNumberGenerator.h"
#include "platform/Wipe.h"

namespace qn {

// The default source is whatever TRandomNumberGenerator::CreateRNG returns.
TCryptoApiRandomGenerator::TCryptoApiRandomGenerator()
    : TCryptoApiRandomGenerator(TRandomNumberGenerator::CreateRNG()) {}

TCryptoApiRandomGenerator::TCryptoApiRandomGenerator(IRandomNumberGeneratorPtr rng)
    : FrndProv(std::move(rng)) {
    assert(FrndProv);
}

void TCryptoApiRandomGenerator::AddSeedMaterial(const TBytes& /*inSeed*/) {}

void TCryptoApiRandomGenerator::AddSeedMaterial(std::int64_t /*rSeed*/) {}

void TCryptoApiRandomGenerator::NextBytes(TBytes& bytes) {
    FrndProv->GetBytes(bytes);
}

void TCryptoApiRandomGenerator::NextBytes(TBytes& bytes, std::int32_t start, std::int32_t len) {
    CheckRandomRange(bytes, start, len);
    // A range that covers the whole array is filled in place, with no copy.
    if (start == 0 && std::size_t(len) == bytes.size()) {
        NextBytes(bytes);
        return;
    }
    // Otherwise len fresh bytes are drawn into a scratch array and copied to bytes[start..]. For
    // example, start 4 and len 8 on a 16-byte array change bytes 4 to 11 only.
    TBytes part(static_cast<std::size_t>(len));
    NextBytes(part);
    std::copy(part.begin(), part.end(), bytes.begin() + start);
    // The scratch array still holds the drawn bytes, so it is wiped.
    Wipe(part);
}

} // namespace qn
