#pragma once

#include <vector>

#include "platform/Canvas.h"
#include "platform/Geometry.h"

namespace qn {

class TBarcodeComponent;

// The module store of a two-dimensional symbol: NC columns by NR rows of
// character codes, row by row (cell (x, y) is element x + NC * y), every cell
// "0" after sizing. The painter reads only the parity of code - '0': even is a
// light module, odd a dark one. The QR layout keeps apart data, function,
// format and version modules by their codes ("0" to "9").
// Invariant: both cell arrays hold exactly NC * NR cells.
class TModuleMatrix {
  public:
    int NC() const { return FNC; }
    int NR() const { return FNR; }

    // Sizes the matrix to width by height cells and clears it.
    void InitializeWH(int width, int height);
    // Every cell (also of the backup) to "0"; PutChar starts again at cell 0.
    void Clear();

    // Cells outside the matrix are ignored when written and read as a space.
    void Point2D(int x, int y, char16_t value);
    char16_t GetPoint2D(int x, int y) const;
    bool IsBlack(int x, int y) const;
    bool IsData(int x, int y) const;     // "0" or "1"
    bool IsFunction(int x, int y) const; // above "1"

    // w + 1 cells from (x1, y1) to the right; nothing for w < 0.
    void Line2D_H(int x1, int y1, int w, char16_t value);
    // h + 1 cells from (x1, y1) downward; nothing for h < 0.
    void Line2D_V(int x1, int y1, int h, char16_t value);
    // The outline of the rectangle with corners (x1, y1) and (x2, y2).
    void Rect2D(int x1, int y1, int x2, int y2, char16_t value);

    void Backup();
    void Restore();
    // Writes the next cell in row order; a call past the last cell is ignored.
    void PutChar(char16_t value);
    // Leaves only plain light ("0") and dark ("1") codes.
    void ConvertToBW();

    // The module size for r: the largest size (to a thousandth of a pixel, cut
    // toward zero) at which NC by NR square modules fit r. Nothing for an empty matrix.
    void SetDrawingParams(const TRect& r);
    int Zoom1() const { return FZoom1; }
    int Zoom2() const { return FZoom2; }
    const TRect& DrawingRect() const { return FDrawingRect; }

    // Paints every module, light ones included, as a solid rectangle into r from
    // its top-left corner, in the component's colours and options, turned about
    // rc by the component's angle. A rectangle with no width or no height paints
    // nothing. Leaves the canvas's brush and pen changed.
    void Paint(TCanvas& canvas, const TRect& r, TPoint rc, const TBarcodeComponent& barcode);

  private:
    bool Inside(int x, int y) const { return x >= 0 && x < FNC && y >= 0 && y < FNR; }
    TRect ModuleRect(int x, int y) const;

    int FNC = 0;
    int FNR = 0;
    int FIdxOut = 0;
    int FZoom1 = 0;
    int FZoom2 = 1000;
    TRect FDrawingRect;
    std::vector<char16_t> FPixels;
    std::vector<char16_t> FPixelsBackup;
};

} // namespace qn
