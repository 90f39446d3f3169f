#pragma once

#include <cstdint>
#include <span>

namespace qn {

class TModuleMatrix;

// The penalty score of a finished symbol by the four rules of ISO/IEC 18004
// 7.8.3: runs of five or more modules of one colour, 2 x 2 blocks of one colour,
// finder-like 1:1:3:1:1 patterns beside four light modules (the quiet zone
// counting as light), and the deviation of the dark proportion from 50 %.
// The data mask with the lowest score reads best.
int QRMaskPenalty(const TModuleMatrix& matrix);
// The same for a symbol given as size * size modules, row by row, 1 for dark.
int QRMaskPenalty(std::span<const std::uint8_t> dark, int size);

} // namespace qn
