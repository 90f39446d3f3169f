#include "qr/QRReedSolomon.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <vector>

#include "platform/Format.h"
#include "qr/EBarcodeException.h"
#include "qr/QRBits.h"

namespace qn {
namespace {

struct TGaloisField {
    std::array<std::uint8_t, 256> Exp{};
    std::array<std::uint8_t, 256> Log{};
};

constexpr TGaloisField MakeField() {
    TGaloisField field;
    int value = 1;
    for (int i = 0; i < 255; ++i) {
        field.Exp[std::size_t(i)] = std::uint8_t(value);
        field.Log[std::size_t(value)] = std::uint8_t(i);
        value <<= 1;
        if (value & 0x100)
            value ^= 0x11D;
    }
    field.Exp[255] = 1;
    return field;
}
constexpr TGaloisField Field = MakeField();
static_assert(Field.Exp[8] == 29 && Field.Log[29] == 8);

constexpr std::uint8_t Multiply(std::uint8_t a, std::uint8_t b) {
    if (a == 0 || b == 0)
        return 0;
    return Field.Exp[(Field.Log[a] + Field.Log[b]) % 255];
}

// The error correction codeword counts of the block table (ISO/IEC 18004 table 9).
constexpr std::array<int, 36> EccCounts = {2,  5,  6,  7,  8,  10, 13, 14, 15, 16, 17, 18,
                                           20, 22, 24, 26, 28, 30, 32, 34, 36, 40, 42, 44,
                                           46, 48, 50, 52, 54, 56, 58, 60, 62, 64, 66, 68};
constexpr int LongestGenerator = 68;

using TGenerator = std::array<std::uint8_t, LongestGenerator>;

// Multiplies out (x - 2^0)...(x - 2^(n-1)) and keeps the coefficients' logarithms
// (ISO/IEC 18004 annex A lists the same polynomials).
constexpr TGenerator MakeGenerator(int n) {
    std::array<std::uint8_t, LongestGenerator + 1> coefficients{}; // highest power first
    coefficients[0] = 1;
    for (int root = 0; root < n; ++root) {
        // times (x + 2^root): subtraction is addition in GF(2^8)
        for (int i = root + 1; i >= 1; --i)
            coefficients[std::size_t(i)] ^=
                Multiply(coefficients[std::size_t(i - 1)], Field.Exp[std::size_t(root)]);
    }
    TGenerator exponents{};
    for (int i = 1; i <= n; ++i)
        exponents[std::size_t(i - 1)] = Field.Log[coefficients[std::size_t(i)]];
    return exponents;
}

constexpr std::array<TGenerator, EccCounts.size()> MakeGenerators() {
    std::array<TGenerator, EccCounts.size()> generators{};
    for (std::size_t i = 0; i < EccCounts.size(); ++i)
        generators[i] = MakeGenerator(EccCounts[i]);
    return generators;
}
constexpr std::array<TGenerator, EccCounts.size()> Generators = MakeGenerators();
static_assert(Generators[3][0] == 87 && Generators[3][6] == 21); // n = 7, annex A

} // namespace

std::uint8_t GfExp(int i) {
    return Field.Exp[std::size_t(i)];
}

int GfLog(std::uint8_t value) {
    return Field.Log[value];
}

std::span<const std::uint8_t> GeneratorExponents(int eccCount) {
    const auto found = std::find(EccCounts.begin(), EccCounts.end(), eccCount);
    if (found == EccCounts.end())
        return {};
    return std::span<const std::uint8_t>(Generators[std::size_t(found - EccCounts.begin())].data(),
                                         std::size_t(eccCount));
}

void QRReedSolomonBytes(std::span<const std::uint8_t> data, int eccCount, std::span<std::uint8_t> ecc) {
    const std::span<const std::uint8_t> generator = GeneratorExponents(eccCount);
    if (generator.empty())
        throw EBarcodeException(Format("Error : No RS koeficients found for ECW count %d", eccCount));
    assert(ecc.size() == std::size_t(eccCount));
    // The remainder of data(x) * x^n divided by g(x), kept as a shift register:
    // each data codeword enters at the top, and the leading term is cancelled by
    // subtracting g(x) times that term.
    std::fill(ecc.begin(), ecc.end(), 0);
    for (std::uint8_t codeword : data) {
        const std::uint8_t lead = codeword ^ ecc[0];
        std::copy(ecc.begin() + 1, ecc.end(), ecc.begin());
        ecc[ecc.size() - 1] = 0;
        if (lead == 0)
            continue;
        const int leadLog = Field.Log[lead];
        for (std::size_t i = 0; i < ecc.size(); ++i)
            ecc[i] ^= Field.Exp[std::size_t((generator[i] + leadLog) % 255)];
    }
}

std::string QRReedSolomon(std::string_view data, bool bitString, int eccCount) {
    std::vector<std::uint8_t> codewords;
    if (bitString) {
        for (std::size_t pos = 0; pos + 8 <= data.size(); pos += 8)
            codewords.push_back(std::uint8_t(BinToInt(data, int(pos) + 1, 8)));
    } else {
        for (char c : data)
            codewords.push_back(std::uint8_t(c));
    }
    std::vector<std::uint8_t> ecc(std::size_t(std::max(eccCount, 0)));
    QRReedSolomonBytes(codewords, eccCount, ecc);
    std::string result;
    for (std::uint8_t codeword : ecc)
        result += bitString ? ByteToBin(codeword) : std::string(1, char(codeword));
    return result;
}

} // namespace qn
