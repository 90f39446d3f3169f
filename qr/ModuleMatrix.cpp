/*
 * Stores a symbol's modules as character codes in a row-major vector, with a second vector as a
 * backup copy. Cells are written by bounds-checked points, lines and rectangles, or one after
 * another through PutChar's cursor. InitializeWH sizes both vectors and resets the cursor.
 * Painting first turns the target rectangle into a fixed-point module size (Zoom1 / Zoom2), from
 * which ModuleRect takes each cell's pixel edges, and then colours each cell by the parity of its
 * code.
 */
#include "qr/ModuleMatrix.h"

#include <algorithm>

#include "platform/Numeric.h"
#include "qr/BarcodeComponent.h"
#include "qr/BarcodeGeometry.h"

namespace qn {
namespace {

// code - '0' modulo 2 with the sign of the dividend: 0 light, 1 dark, -1 for
// codes below '0' at an odd distance.
int Parity(char16_t code) {
    // For example '3' gives 1 and '2' gives 0; the space returned for a cell outside the matrix
    // (code 32, 16 below '0') gives 0, so it reads as light.
    return (int(code) - int(u'0')) % 2;
}

} // namespace

void TModuleMatrix::InitializeWH(int width, int height) {
    // A negative size is clamped to zero, which gives an empty matrix whose every read returns a
    // space.
    FNC = std::max(0, width);
    FNR = std::max(0, height);
    Clear();
}

void TModuleMatrix::Clear() {
    // Multiplying in size_t keeps a large width times height from overflowing int.
    const std::size_t cells = std::size_t(FNC) * std::size_t(FNR);
    FPixels.assign(cells, u'0');
    FPixelsBackup.assign(cells, u'0');
    FIdxOut = 0;
}

void TModuleMatrix::Point2D(int x, int y, char16_t value) {
    if (Inside(x, y))
        FPixels[std::size_t(x) + std::size_t(FNC) * std::size_t(y)] = value;
}

char16_t TModuleMatrix::GetPoint2D(int x, int y) const {
    if (!Inside(x, y))
        return u' ';
    return FPixels[std::size_t(x) + std::size_t(FNC) * std::size_t(y)];
}

bool TModuleMatrix::IsBlack(int x, int y) const {
    return Parity(GetPoint2D(x, y)) == 1;
}

bool TModuleMatrix::IsData(int x, int y) const {
    // A cell outside the matrix reads as a space, which is below '2', so this is true there, while
    // IsFunction is false.
    return GetPoint2D(x, y) < u'2';
}

bool TModuleMatrix::IsFunction(int x, int y) const {
    return GetPoint2D(x, y) > u'1';
}

void TModuleMatrix::Line2D_H(int x1, int y1, int w, char16_t value) {
    // The bound is inclusive, so w = 0 writes one cell; Point2D drops the cells that fall outside.
    for (int x = x1; x <= x1 + w; ++x)
        Point2D(x, y1, value);
}

void TModuleMatrix::Line2D_V(int x1, int y1, int h, char16_t value) {
    for (int y = y1; y <= y1 + h; ++y)
        Point2D(x1, y, value);
}

void TModuleMatrix::Rect2D(int x1, int y1, int x2, int y2, char16_t value) {
    // Each corner is written by two of the lines; with x2 < x1 the two horizontal edges write
    // nothing but the vertical ones still do.
    Line2D_H(x1, y1, x2 - x1, value);
    Line2D_V(x2, y1, y2 - y1, value);
    Line2D_H(x1, y2, x2 - x1, value);
    Line2D_V(x1, y1, y2 - y1, value);
}

void TModuleMatrix::Backup() {
    FPixelsBackup = FPixels;
}

void TModuleMatrix::Restore() {
    // After Clear, the backup is all "0", so a restore gives a blank matrix.
    FPixels = FPixelsBackup;
}

void TModuleMatrix::PutChar(char16_t value) {
    // The cursor is reset only by Clear, so after the last cell further values are lost silently.
    if (std::size_t(FIdxOut) >= FPixels.size())
        return;
    FPixels[std::size_t(FIdxOut)] = value;
    ++FIdxOut;
}

void TModuleMatrix::ConvertToBW() {
    // '0' is even (48), so the low bit of any code from '0' up equals its parity: '5' becomes "1"
    // and '4' becomes "0".
    for (char16_t& cell : FPixels)
        cell = char16_t(u'0' + (cell & 1));
}

void TModuleMatrix::SetDrawingParams(const TRect& r) {
    // An empty matrix leaves the earlier rectangle and zoom in place.
    if (FNC < 1 || FNR < 1)
        return;
    FDrawingRect = r;
    // k is the width per column; if the height cannot hold NR rows of that size, the height per
    // row is taken instead, so the smaller of the two wins. For example a 100 by 200 rectangle and
    // 21 by 21 modules give k of about 4.7619, which is kept, so Zoom1 is 4761.
    double k = double(r.Right - r.Left) / FNC;
    if (double(r.Bottom - r.Top) <= FNR * k)
        k = double(r.Bottom - r.Top) / FNR;
    FZoom1 = int(Trunc(1000.0L * k));
    FZoom2 = 1000;
}

TRect TModuleMatrix::ModuleRect(int x, int y) const {
    // Module edges in whole pixels from the exact module size: neighbours share
    // their edge, so the symbol has neither gaps nor overlaps.
    return {MulDiv(x, FZoom1, FZoom2) + FDrawingRect.Left, MulDiv(y, FZoom1, FZoom2) + FDrawingRect.Top,
            MulDiv(x + 1, FZoom1, FZoom2) + FDrawingRect.Left,
            MulDiv(y + 1, FZoom1, FZoom2) + FDrawingRect.Top};
}

void TModuleMatrix::Paint(TCanvas& canvas, const TRect& r, TPoint rc, const TBarcodeComponent& barcode) {
    const TBarcodeOptions& options = barcode.Options();
    const bool reversed = options.Contains(TBarcodeOption::boReflectanceReversal);
    const TColor light = reversed ? barcode.LinesColor() : barcode.BackgroundColor();
    const TColor dark = reversed ? barcode.BackgroundColor() : barcode.LinesColor();
    const bool flipH = options.Contains(TBarcodeOption::boFlipHorizontal);
    const bool flipV = options.Contains(TBarcodeOption::boFlipVertical);
    const bool transparent = options.Contains(TBarcodeOption::boTransparent);
    const int angle = barcode.Angle();

    // Runs before the area check, so the drawing rectangle and zoom are updated even when nothing
    // is painted.
    SetDrawingParams(r);
    // A rectangle with no area holds no module; one turned inside out would
    // otherwise give modules turned inside out too.
    if (RectWidth(r) <= 0 || RectHeight(r) <= 0)
        return;
    canvas.Pen.Style = TPenStyle::psClear;
    canvas.Brush.Style = TBrushStyle::bsSolid;
    // The flips choose the source cell while the module is drawn at (x, y), which mirrors the
    // image.
    for (int x = 0; x < FNC; ++x) {
        for (int y = 0; y < FNR; ++y) {
            const char16_t code = GetPoint2D(flipH ? FNC - 1 - x : x, flipV ? FNR - 1 - y : y);
            const int parity = Parity(code);
            // A code that lies below '0' at an odd distance has parity -1 and is painted red.
            const TColor colour = parity == 0 ? light : parity == 1 ? dark : clRed;
            // Under boTransparent the light modules are skipped and the canvas shows through; with
            // reflectance reversal those are the ones in the lines colour.
            if (transparent && colour == light)
                continue;
            const TRect module = ModuleRect(x, y);
            canvas.Brush.Color = colour;
            if (angle != 0)
                FillRotatedRect(canvas, module, rc, true, angle);
            else
                canvas.FillRect(module);
            // A letter code from 'A' to 'Z' is painted as a module and also gets its letter drawn
            // at the module's top-left corner.
            if (code >= u'A' && code <= u'Z')
                canvas.TextRect(module, module.Left, module.Top, std::u16string_view(&code, 1));
        }
    }
}

} // namespace qn
