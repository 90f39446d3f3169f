#include "qr/QRMaskPenalty.h"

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

// A line of modules (a row or a column), 1 for dark, with four light modules of
// quiet zone on each side.
constexpr int QuietZone = 4;

int RunPenalty(const std::vector<std::uint8_t>& line) {
    int penalty = 0;
    int run = 0;
    for (std::size_t i = QuietZone; i + QuietZone < line.size(); ++i) {
        run = (i > QuietZone && line[i] == line[i - 1]) ? run + 1 : 1;
        if (run == 5)
            penalty += N1;
        else if (run > 5)
            penalty += 1;
    }
    return penalty;
}

int FinderPatternPenalty(const std::vector<std::uint8_t>& line) {
    static constexpr std::uint8_t pattern[7] = {1, 0, 1, 1, 1, 0, 1};
    int penalty = 0;
    for (std::size_t start = QuietZone; start + 7 + QuietZone <= line.size(); ++start) {
        bool match = true;
        for (std::size_t k = 0; k < 7 && match; ++k)
            match = line[start + k] == pattern[k];
        if (!match)
            continue;
        bool lightBefore = true;
        bool lightAfter = true;
        for (std::size_t k = 1; k <= 4; ++k) {
            lightBefore = lightBefore && line[start - k] == 0;
            lightAfter = lightAfter && line[start + 6 + k] == 0;
        }
        if (lightBefore || lightAfter)
            penalty += N3;
    }
    return penalty;
}

} // namespace

int QRMaskPenalty(const TModuleMatrix& matrix) {
    const int size = matrix.NC();
    std::vector<std::uint8_t> dark(std::size_t(size) * std::size_t(size));
    int darkCount = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            dark[std::size_t(y * size + x)] = matrix.IsBlack(x, y) ? 1 : 0;
            darkCount += dark[std::size_t(y * size + x)];
        }
    auto at = [&](int x, int y) { return dark[std::size_t(y * size + x)]; };

    std::vector<std::uint8_t> row(std::size_t(size + 2 * QuietZone), 0);
    std::vector<std::uint8_t> column(row.size(), 0);
    int penalty = 0;
    for (int i = 0; i < size; ++i) {
        for (int k = 0; k < size; ++k) {
            row[std::size_t(k + QuietZone)] = at(k, i);
            column[std::size_t(k + QuietZone)] = at(i, k);
        }
        penalty +=
            RunPenalty(row) + RunPenalty(column) + FinderPatternPenalty(row) + FinderPatternPenalty(column);
    }
    for (int y = 0; y + 1 < size; ++y)
        for (int x = 0; x + 1 < size; ++x) {
            const std::uint8_t colour = at(x, y);
            if (at(x + 1, y) == colour && at(x, y + 1) == colour && at(x + 1, y + 1) == colour)
                penalty += N2;
        }
    // 10 points for each full 5 % step away from half dark.
    const int total = size * size;
    if (total > 0)
        penalty += std::abs(darkCount * 20 - total * 10) / total * N4;
    return penalty;
}

} // namespace qn
