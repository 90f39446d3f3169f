#pragma once

#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/bigint/BigInteger.h"
#include "ec/field/FpFieldElement.h"
#include "tests/ec/field/TestPrimes.h"
#include "tests/support/BigIntegers.h"
#include "tests/support/Python.h"

namespace qn::test {

inline TBigInteger PrimeValue(const TTestPrime& prime) {
    return TBigInteger(prime.hex, 16);
}

inline std::shared_ptr<TFpFieldElement> Element(const TBigInteger& q, const TBigInteger& x) {
    return std::make_shared<TFpFieldElement>(q, x);
}

// A uniformly drawn value of bits bits (a few more than a field value has
// makes Mod q close to uniform).
inline TBigInteger RandomBits(std::mt19937_64& rng, std::int32_t bits) {
    TBytes bytes(std::size_t(bits + 7) / 8);
    for (auto& b : bytes)
        b = std::uint8_t(rng());
    return TBigInteger(1, bytes).ShiftRight(std::int32_t(8 * bytes.size()) - bits);
}

inline TBigInteger RandomBelow(std::mt19937_64& rng, const TBigInteger& q) {
    return RandomBits(rng, q.GetBitLength() + 64).Mod(q);
}

// Runs script over input and returns its output lines. Python3 starts slowly:
// a test gathers all its cases into one run.
inline std::vector<std::string> PythonLines(const std::string& script, const std::string& input) {
    std::istringstream output(RunPython(script, input));
    std::vector<std::string> lines;
    for (std::string line; std::getline(output, line);)
        lines.push_back(line);
    return lines;
}

} // namespace qn::test
