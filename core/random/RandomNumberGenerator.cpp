/*
 * Builds byte sources by name: a comparison that ignores ASCII letter case picks the
 * operating-system or PCG generator, and the factory without a name always returns the
 * operating-system one.
 */
#include "core/random/RandomNumberGenerator.h"

#include <algorithm>
#include <cctype>

#include "core/random/OSRandomNumberGenerator.h"
#include "core/random/PCGRandomNumberGenerator.h"
#include "platform/Exceptions.h"

namespace qn {

namespace {

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    // The four-iterator std::equal also compares lengths, so a prefix such as "OSRandom" or a
    // longer name never matches.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // Each char is cast to unsigned char first, because std::tolower on a negative char value
        // is undefined.
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

IRandomNumberGeneratorPtr TRandomNumberGenerator::CreateRNG() {
    return std::make_shared<TOSRandomNumberGenerator>();
}

IRandomNumberGeneratorPtr TRandomNumberGenerator::CreateRNG(std::string_view rngName) {
    if (SameIgnoringAsciiCase(rngName, "OSRandomNumberGenerator"))
        return std::make_shared<TOSRandomNumberGenerator>();
    if (SameIgnoringAsciiCase(rngName, "PCGRandomNumberGenerator"))
        return std::make_shared<TPCGRandomNumberGenerator>();
    throw EArgumentCryptoException("Unknown Random Generation Algorithm Requested");
}

} // namespace qn
