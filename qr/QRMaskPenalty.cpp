#include "qr/QRMaskPenalty.h"

#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "qr/ModuleMatrix.h"

namespace qn {
namespace {

// Penalty weights N1 to N4, ISO/IEC 18004 table 11.
constexpr int N1 = 3;
constexpr int N2 = 3;
constexpr int N3 = 40;
constexpr int N4 = 10;

// The line penalties of one row or column (1 for dark): runs of one colour and
// finder-like patterns. The quiet zone around the symbol counts as light.
int LinePenalty(const std::uint8_t* line, int size) {
    // 1:1:3:1:1 with four light modules before it, or after it, as the last 11
    // bits of a window that slides over the line; with light on both sides
    // (the last 15 bits) a pattern still counts once.
    constexpr std::uint32_t LightThenPattern = 0b0000'1011101;
    constexpr std::uint32_t PatternThenLight = 0b1011101'0000;
    constexpr std::uint32_t LightPatternLight = 0b0000'1011101'0000;
    // Data modules are close to random, so the loop avoids branches on them.
    int penalty = 0;
    int run = 0;
    std::uint8_t previous = 2;
    for (int i = 0; i < size; ++i) {
        const int same = line[i] == previous;
        previous = line[i];
        run = run * same + 1;
        penalty += (run == 5) * N1 + (run > 5);
    }
    std::uint32_t window = 0; // the quiet zone before the line is light
    for (int i = 0; i < size + 4; ++i) {
        window = ((window << 1) | (i < size ? line[i] : 0u)) & 0x7FFF;
        const std::uint32_t last11 = window & 0x7FF;
        penalty += N3 * ((last11 == LightThenPattern) + (last11 == PatternThenLight) -
                         (window == LightPatternLight));
    }
    return penalty;
}

} // namespace

int QRMaskPenalty(const TModuleMatrix& matrix) {
    const int size = matrix.NC();
    std::vector<std::uint8_t> dark(std::size_t(size) * std::size_t(size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            dark[std::size_t(y * size + x)] = matrix.IsBlack(x, y) ? 1 : 0;
    return QRMaskPenalty(dark, size);
}

int QRMaskPenalty(std::span<const std::uint8_t> dark, int size) {
    assert(dark.size() == std::size_t(size) * std::size_t(size));
    // Columns are scored as the rows of the transposed symbol.
    std::vector<std::uint8_t> transposed(dark.size());
    int darkCount = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            transposed[std::size_t(x * size + y)] = dark[std::size_t(y * size + x)];
            darkCount += dark[std::size_t(y * size + x)];
        }
    int penalty = 0;
    for (int i = 0; i < size; ++i)
        penalty += LinePenalty(&dark[std::size_t(i * size)], size) +
                   LinePenalty(&transposed[std::size_t(i * size)], size);
    for (int y = 0; y + 1 < size; ++y) {
        const std::uint8_t* upper = &dark[std::size_t(y * size)];
        const std::uint8_t* lower = upper + size;
        for (int x = 0; x + 1 < size; ++x)
            if (upper[x] == upper[x + 1] && upper[x] == lower[x] && upper[x] == lower[x + 1])
                penalty += N2;
    }
    // 10 points for each full 5 % step away from half dark.
    const int total = size * size;
    if (total > 0)
        penalty += std::abs(darkCount * 20 - total * 10) / total * N4;
    return penalty;
}

} // namespace qn
