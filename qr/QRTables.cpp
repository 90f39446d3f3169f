#include "qr/QRTables.h"

#include <cassert>

namespace qn {
namespace {

constexpr int HighestVersion = 40;

// Error correction codewords per block, ISO/IEC 18004 table 9, rows L, M, Q, H
// (in TQrEccLevel order), columns versions 1 to 40.
constexpr std::uint8_t EccPerBlockTable[4][HighestVersion] = {
    {7,  10, 15, 20, 26, 18, 20, 24, 30, 18, 20, 24, 26, 30, 22, 24, 28, 30, 28, 28,
     28, 28, 30, 30, 26, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {10, 16, 26, 18, 24, 16, 18, 22, 22, 26, 30, 22, 22, 24, 24, 28, 28, 26, 26, 26,
     26, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28},
    {13, 22, 18, 26, 18, 24, 18, 22, 20, 24, 28, 26, 24, 20, 30, 24, 28, 28, 26, 30,
     28, 30, 30, 30, 30, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {17, 28, 22, 16, 22, 28, 26, 26, 24, 28, 24, 28, 22, 24, 24, 30, 28, 28, 26, 28,
     30, 24, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
};

// Number of error correction blocks, ISO/IEC 18004 table 9, same layout.
constexpr std::uint8_t BlockCountTable[4][HighestVersion] = {
    {1, 1, 1, 1,  1,  2,  2,  2,  2,  4,  4,  4,  4,  4,  6,  6,  6,  6,  7,  8,
     8, 9, 9, 10, 12, 12, 12, 13, 14, 15, 16, 17, 18, 19, 19, 20, 21, 22, 24, 25},
    {1,  1,  1,  2,  2,  4,  4,  4,  5,  5,  5,  8,  9,  9,  10, 10, 11, 13, 14, 16,
     17, 17, 18, 20, 21, 23, 25, 26, 28, 29, 31, 33, 35, 37, 38, 40, 43, 45, 47, 49},
    {1,  1,  2,  2,  4,  4,  6,  6,  8,  8,  8,  10, 12, 16, 12, 17, 16, 18, 21, 20,
     23, 23, 25, 27, 29, 34, 34, 35, 38, 40, 43, 45, 48, 51, 53, 56, 59, 62, 65, 68},
    {1,  1,  2,  4,  4,  4,  5,  6,  8,  8,  11, 11, 16, 16, 18, 16, 19, 21, 25, 25,
     25, 34, 30, 32, 35, 37, 40, 42, 45, 48, 51, 54, 57, 60, 63, 66, 70, 74, 77, 81},
};

// Alignment pattern centres, ISO/IEC 18004 annex E, versions 1 to 40.
constexpr std::array<std::uint8_t, 7> AlignmentTable[HighestVersion] = {
    {},
    {6, 18},
    {6, 22},
    {6, 26},
    {6, 30},
    {6, 34},
    {6, 22, 38},
    {6, 24, 42},
    {6, 26, 46},
    {6, 28, 50},
    {6, 30, 54},
    {6, 32, 58},
    {6, 34, 62},
    {6, 26, 46, 66},
    {6, 26, 48, 70},
    {6, 26, 50, 74},
    {6, 30, 54, 78},
    {6, 30, 56, 82},
    {6, 30, 58, 86},
    {6, 34, 62, 90},
    {6, 28, 50, 72, 94},
    {6, 26, 50, 74, 98},
    {6, 30, 54, 78, 102},
    {6, 28, 54, 80, 106},
    {6, 32, 58, 84, 110},
    {6, 30, 58, 86, 114},
    {6, 34, 62, 90, 118},
    {6, 26, 50, 74, 98, 122},
    {6, 30, 54, 78, 102, 126},
    {6, 26, 52, 78, 104, 130},
    {6, 30, 56, 82, 108, 134},
    {6, 34, 60, 86, 112, 138},
    {6, 30, 58, 86, 114, 142},
    {6, 34, 62, 90, 118, 146},
    {6, 30, 54, 78, 102, 126, 150},
    {6, 24, 50, 76, 102, 128, 154},
    {6, 28, 54, 80, 106, 132, 158},
    {6, 32, 58, 84, 110, 136, 162},
    {6, 26, 54, 82, 110, 138, 166},
    {6, 30, 58, 86, 114, 142, 170},
};

// Codewords a version holds (ISO/IEC 18004 table 1): every module but the
// function patterns, format and version information, in whole codewords.
constexpr int TotalCodewords(int version) {
    int modules = (16 * version + 128) * version + 64;
    if (version >= 2) {
        const int alignments = version / 7 + 2;
        modules -= (25 * alignments - 10) * alignments - 55;
        if (version >= 7)
            modules -= 36;
    }
    return modules / 8;
}

// Remainder of a polynomial division over GF(2): value (already shifted left by
// the generator's degree) divided by generator.
constexpr std::uint32_t Gf2Remainder(std::uint32_t value, std::uint32_t generator, int degree) {
    for (int bit = 31; bit >= degree; --bit)
        if (value & (std::uint32_t(1) << bit))
            value ^= generator << (bit - degree);
    return value;
}

// Format information, ISO/IEC 18004 7.9.1 and annex C: 5 data bits, 10 bits of
// BCH(15,5) with generator x^10+x^8+x^5+x^4+x^2+x+1 (0x537), masked with 0x5412.
constexpr std::array<std::uint16_t, 32> MakeFormatTable() {
    std::array<std::uint16_t, 32> table{};
    for (std::uint32_t data = 0; data < 32; ++data)
        table[data] = std::uint16_t(((data << 10) | Gf2Remainder(data << 10, 0x537, 10)) ^ 0x5412);
    return table;
}
constexpr std::array<std::uint16_t, 32> FormatTable = MakeFormatTable();
static_assert(FormatTable[0] == 0x5412 && FormatTable[8] == 0x77C4);

// Version information, ISO/IEC 18004 7.10 and annex D: 6 data bits, 12 bits of
// BCH(18,6) with generator x^12+x^11+x^10+x^9+x^8+x^5+x^2+1 (0x1F25).
constexpr std::array<std::uint32_t, HighestVersion + 1> MakeVersionTable() {
    std::array<std::uint32_t, HighestVersion + 1> table{};
    for (std::uint32_t version = 7; version <= HighestVersion; ++version)
        table[version] = (version << 12) | Gf2Remainder(version << 12, 0x1F25, 12);
    return table;
}
constexpr std::array<std::uint32_t, HighestVersion + 1> VersionTable = MakeVersionTable();
static_assert(VersionTable[7] == 0x07C94 && VersionTable[40] == 0x28C69);

bool IsQrVersion(int version) {
    return version >= 1 && version <= HighestVersion;
}

} // namespace

int MaxVersion(bool) {
    return HighestVersion;
}

bool CheckVersion(bool micro, int version) {
    return !micro && IsQrVersion(version);
}

TQrBlockLayout QRBlockLayout(int version, TQrEccLevel level) {
    if (!IsQrVersion(version))
        return {};
    const int eccPerBlock = EccPerBlockTable[int(level)][version - 1];
    const int blocks = BlockCountTable[int(level)][version - 1];
    const int total = TotalCodewords(version);
    const int data = total - eccPerBlock * blocks;
    // The data codewords are spread as evenly as the blocks allow; the longer
    // blocks come last.
    TQrBlockLayout layout;
    layout.Blocks2 = data % blocks;
    layout.Blocks1 = blocks - layout.Blocks2;
    layout.Data1 = data / blocks;
    layout.Codewords1 = layout.Data1 + eccPerBlock;
    if (layout.Blocks2 > 0) {
        layout.Data2 = layout.Data1 + 1;
        layout.Codewords2 = layout.Codewords1 + 1;
    }
    return layout;
}

int GetDataCodeWords(int version, bool micro, TQrEccLevel level) {
    if (!CheckVersion(micro, version))
        return 0;
    const TQrBlockLayout layout = QRBlockLayout(version, level);
    return layout.Blocks1 * layout.Data1 + layout.Blocks2 * layout.Data2;
}

int QRRemainderBits(bool micro, int version) {
    if (micro)
        return 0;
    if (version >= 2 && version <= 6)
        return 7;
    if ((version >= 14 && version <= 20) || (version >= 28 && version <= 34))
        return 3;
    if (version >= 21 && version <= 27)
        return 4;
    return 0;
}

const std::array<std::uint8_t, 7>& AlignmentPositions(int version) {
    assert(IsQrVersion(version));
    return AlignmentTable[version - 1];
}

std::uint32_t VersionInformation(int version) {
    return IsQrVersion(version) ? VersionTable[version] : 0;
}

int LevelIndicator(TQrEccLevel level) {
    switch (level) {
    case TQrEccLevel::QrEccLevelL:
        return 1;
    case TQrEccLevel::QrEccLevelM:
        return 0;
    case TQrEccLevel::QrEccLevelQ:
        return 3;
    case TQrEccLevel::QrEccLevelH:
        return 2;
    }
    return 0;
}

std::uint16_t FormatInformation(int index) {
    assert(index >= 0 && index < 32);
    return FormatTable[std::size_t(index)];
}

} // namespace qn
