#pragma once

#include <array>
#include <cstdint>

#include "qr/BarcodeTypes.h"

namespace qn {

// The constant tables of QR Code model 2 (ISO/IEC 18004). Micro QR has none:
// it is not supported, so every lookup for it gives "nothing fits".

// The highest version: 40 (also for Micro QR, whose versions are refused).
int MaxVersion(bool micro);
// True for versions 1 to 40 of QR Code; false for Micro QR.
bool CheckVersion(bool micro, int version);

// The Reed-Solomon blocks of one version and level: Blocks1 blocks of
// Codewords1 codewords, Data1 of them data, then Blocks2 blocks one data
// codeword longer. Every block has the same number of error correction
// codewords. A version outside 1 to 40 has no blocks.
struct TQrBlockLayout {
    int Blocks1 = 0;
    int Codewords1 = 0;
    int Data1 = 0;
    int Blocks2 = 0;
    int Codewords2 = 0;
    int Data2 = 0;
    int EccPerBlock() const { return Codewords1 - Data1; }
    bool operator==(const TQrBlockLayout&) const = default;
};
TQrBlockLayout QRBlockLayout(int version, TQrEccLevel level);

// Number of data codewords of a version at a level; 0 outside 1 to 40 and for Micro QR.
int GetDataCodeWords(int version, bool micro, TQrEccLevel level);

// Zero bits that follow the last codeword to fill the symbol; 0 for Micro QR.
int QRRemainderBits(bool micro, int version);

// Centre coordinates of the alignment patterns of a version, ascending, 0 in
// the unused places (none for version 1).
const std::array<std::uint8_t, 7>& AlignmentPositions(int version);

// The 18-bit version information of versions 7 to 40 (BCH(18,6)); 0 otherwise.
std::uint32_t VersionInformation(int version);

// The level's two-bit code in the format information: M 0, L 1, H 2, Q 3.
int LevelIndicator(TQrEccLevel level);
// The 15-bit format information for level indicator * 8 + mask, BCH(15,5)
// coded and combined with the mask 0x5412.
std::uint16_t FormatInformation(int index);

} // namespace qn
