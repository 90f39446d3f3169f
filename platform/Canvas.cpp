#include "platform/Canvas.h"

#include "platform/Numeric.h"

namespace qn {

int TCanvas::FontPixelSize() const {
    // GDI's rule for a font given in points: height = size * dpi / 72, rounded.
    return MulDiv(Font.Size, PixelsPerInch(), 72);
}

void TCanvas::LineTo(int x, int y) {
    DrawLine(FPenPos, {x, y});
    FPenPos = {x, y};
}

} // namespace qn
