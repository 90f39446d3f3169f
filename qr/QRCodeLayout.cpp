#include <array>
#include <cassert>
#include <utility>
#include <vector>

#include "qr/ModuleMatrix.h"
#include "qr/QRBits.h"
#include "qr/QRCode.h"
#include "qr/QRMaskPenalty.h"
#include "qr/QRTables.h"

namespace qn {
namespace {

// Cell codes of the layout; a code is dark when code - '0' is odd. Codes above
// "1" are function modules, which data placement and masking leave alone.
constexpr char16_t DataLight = u'0';
constexpr char16_t DataDark = u'1';
constexpr char16_t FunctionLight = u'2';
constexpr char16_t FunctionDark = u'3';
constexpr char16_t VersionLight = u'4';
constexpr char16_t FormatLight = u'6';
constexpr char16_t FormatDark = u'7';
constexpr char16_t MaskedToLight = u'8';
constexpr char16_t MaskedToDark = u'9';

constexpr int MaskCount = 8;

// The data mask conditions of ISO/IEC 18004 table 10, i the row and j the column.
bool MaskCondition(int mask, int i, int j) {
    switch (mask) {
    case 0:
        return (i + j) % 2 == 0;
    case 1:
        return i % 2 == 0;
    case 2:
        return j % 3 == 0;
    case 3:
        return (i + j) % 3 == 0;
    case 4:
        return (i / 2 + j / 3) % 2 == 0;
    case 5:
        return (i * j) % 2 + (i * j) % 3 == 0;
    case 6:
        return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
    case 7:
        return ((i + j) % 2 + (i * j) % 3) % 2 == 0;
    default:
        return false;
    }
}

// The two cells of format information bit i (0 the least significant) in a
// symbol of size modules (ISO/IEC 18004 7.9.1): one copy around the upper-left
// finder, skipping the timing patterns, the other split between the lower-left
// and upper-right finders.
std::array<std::pair<int, int>, 2> FormatCells(int size, int i) {
    std::pair<int, int> first;
    if (i < 6)
        first = {8, i};
    else if (i == 6)
        first = {8, 7};
    else if (i == 7)
        first = {8, 8};
    else if (i == 8)
        first = {7, 8};
    else
        first = {14 - i, 8};
    const std::pair<int, int> second = i < 8 ? std::pair{size - 1 - i, 8} : std::pair{8, size - 15 + i};
    return {first, second};
}

} // namespace

int TQRCode::SizeInModules() const {
    return CheckVersion(FMicroQR, FUsedVersion) ? 17 + 4 * FUsedVersion : -1;
}

void TQRCode::CreateMatrix(TModuleMatrix& matrix) {
    const int size = SizeInModules();
    assert(size > 0 && "CreateMatrix follows a successful Encode");
    if (size < 1) { // no version chosen: an empty matrix, which paints nothing
        MatrixW = MatrixH = 0;
        matrix.InitializeWH(0, 0);
        return;
    }
    MatrixW = MatrixH = size;
    matrix.InitializeWH(size, size);
    PlaceFinder(matrix, 3, 3);
    PlaceFinder(matrix, 3, size - 4);
    PlaceFinder(matrix, size - 4, 3);
    PlaceTiming(matrix);
    PlaceAlignment(matrix);
    PlaceInfo(matrix, false);
    PlaceData(matrix);
    if (FUsedMask >= 0 && FUsedMask < MaskCount)
        ApplyMask(matrix, FUsedMask);
    else
        ChooseMask(matrix);
    PlaceInfo(matrix, true);
}

void TQRCode::PlaceFinder(TModuleMatrix& matrix, int x, int y) const {
    // 7 x 7 finder: dark ring, light ring, dark 3 x 3 centre; then the light
    // separator around it, cut off at the symbol's edge.
    matrix.Rect2D(x - 3, y - 3, x + 3, y + 3, FunctionDark);
    matrix.Rect2D(x - 1, y - 1, x + 1, y + 1, FunctionDark);
    matrix.Point2D(x, y, FunctionDark);
    matrix.Rect2D(x - 2, y - 2, x + 2, y + 2, FunctionLight);
    matrix.Rect2D(x - 4, y - 4, x + 4, y + 4, FunctionLight);
}

void TQRCode::PlaceTiming(TModuleMatrix& matrix) const {
    const int size = matrix.NC();
    for (int k = 7; k <= size - 8; ++k) {
        const char16_t code = k % 2 == 0 ? FunctionDark : FunctionLight;
        matrix.Point2D(k, 6, code);
        matrix.Point2D(6, k, code);
    }
}

void TQRCode::PlaceAlignment(TModuleMatrix& matrix) const {
    const auto& positions = AlignmentPositions(FUsedVersion);
    for (std::size_t i = 0; i < positions.size(); ++i)
        for (std::size_t j = 0; j < positions.size(); ++j)
            if (positions[i] != 0 && positions[j] != 0)
                PlaceAlignmentAt(matrix, positions[i], positions[j]);
}

void TQRCode::PlaceAlignmentAt(TModuleMatrix& matrix, int x, int y) const {
    const int size = matrix.NC();
    // No alignment pattern where a finder pattern stands.
    if ((x < 10 && y < 10) || (x < 10 && y > size - 10) || (x > size - 10 && y < 10))
        return;
    matrix.Point2D(x, y, FunctionDark);
    matrix.Rect2D(x - 1, y - 1, x + 1, y + 1, FunctionLight);
    matrix.Rect2D(x - 2, y - 2, x + 2, y + 2, FunctionDark);
}

std::string TQRCode::FormatInfo(bool final) {
    if (!final)
        return std::string(15, '0');
    if (FUsedMask < 0)
        FUsedMask = 0;
    return IntToBin(FormatInformation(LevelIndicator(FUsedECC) * 8 + FUsedMask), 15);
}

void TQRCode::PlaceInfo(TModuleMatrix& matrix, bool final) {
    const int size = matrix.NC();
    // Version information (ISO/IEC 18004 7.10): two 6 x 3 blocks beside the
    // upper-right and lower-left finders, bit 0 nearest the corner. Format
    // information: FormatCells.
    if (FUsedVersion >= 7) {
        const std::uint32_t version = final ? VersionInformation(FUsedVersion) : 0;
        for (int i = 0; i < 18; ++i) {
            const char16_t code = char16_t(VersionLight + ((version >> i) & 1));
            matrix.Point2D(i / 3, size - 11 + i % 3, code);
            matrix.Point2D(size - 11 + i % 3, i / 3, code);
        }
    }
    matrix.Point2D(8, size - 8, FormatDark);    // the dark module
    const std::string bits = FormatInfo(final); // bits[14 - i] is bit i
    for (int i = 0; i < 15; ++i) {
        const char16_t code = char16_t(FormatLight + (bits[std::size_t(14 - i)] == '1' ? 1 : 0));
        for (auto [x, y] : FormatCells(size, i))
            matrix.Point2D(x, y, code);
    }
}

void TQRCode::PlaceData(TModuleMatrix& matrix) const {
    // ISO/IEC 18004 7.7.3: two-column strips from the right edge, alternately
    // upward and downward, the right cell of a row before the left one; the
    // vertical timing column is skipped. Only free cells take bits.
    std::string bits = EncodedData;
    std::erase(bits, ' ');
    const int size = matrix.NC();
    std::size_t next = 0;
    for (int right = size - 1; right >= 1 && next < bits.size(); right -= 2) {
        if (right == 6)
            right = 5;
        const bool upward = ((right + 1) & 2) == 0;
        for (int step = 0; step < size; ++step) {
            const int y = upward ? size - 1 - step : step;
            for (int x = right; x >= right - 1; --x)
                if (next < bits.size() && matrix.GetPoint2D(x, y) == DataLight)
                    matrix.Point2D(x, y, bits[next++] == '1' ? DataDark : DataLight);
        }
    }
}

void TQRCode::ApplyMask(TModuleMatrix& matrix, int mask) const {
    const int size = matrix.NC();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (matrix.IsData(x, y) && MaskCondition(mask, y, x))
                matrix.Point2D(x, y, matrix.GetPoint2D(x, y) == DataDark ? MaskedToLight : MaskedToDark);
}

void TQRCode::ChooseMask(TModuleMatrix& matrix) {
    // Score each mask on the finished symbol, version and format information
    // included, and keep the lowest penalty (the first of equals). The symbol
    // is scored as a grid of dark flags, masked and given each mask's format
    // bits in turn.
    FUsedMask = 0;
    PlaceInfo(matrix, true);
    const int size = matrix.NC();
    const std::size_t cells = std::size_t(size) * std::size_t(size);
    std::vector<std::uint8_t> unmasked(cells);
    std::vector<std::uint8_t> data(cells);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            unmasked[std::size_t(y * size + x)] = matrix.IsBlack(x, y) ? 1 : 0;
            data[std::size_t(y * size + x)] = matrix.IsData(x, y) ? 1 : 0;
        }
    std::vector<std::uint8_t> masked(cells);
    int bestMask = 0;
    int bestPenalty = -1;
    for (int mask = 0; mask < MaskCount; ++mask) {
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const std::size_t cell = std::size_t(y * size + x);
                masked[cell] = unmasked[cell] ^ (data[cell] & std::uint8_t(MaskCondition(mask, y, x)));
            }
        const std::uint16_t format = FormatInformation(LevelIndicator(FUsedECC) * 8 + mask);
        for (int i = 0; i < 15; ++i)
            for (auto [x, y] : FormatCells(size, i))
                masked[std::size_t(y * size + x)] = std::uint8_t((format >> i) & 1);
        const int penalty = QRMaskPenalty(masked, size);
        if (bestPenalty < 0 || penalty < bestPenalty) {
            bestPenalty = penalty;
            bestMask = mask;
        }
    }
    FUsedMask = bestMask;
    ApplyMask(matrix, bestMask);
}

} // namespace qn
