#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/Canvas.h"
#include "wallet/Wallet.h"

namespace qn {

class TBarcodeComponent;

// The page's four fonts: 1 the caption, 2 the wallet strings, 3 the titles and
// headings, 4 the instructions. Sizes are in points of the canvas drawn on.
using TPageFonts = std::array<TFont, 4>;

// Millimetres per inch as the page geometry uses it (single precision).
inline constexpr float MillimetresPerInch = 25.39995f;

// The point size at which text is written in room pixels on canvas: the
// canvas font's own size where the text fits, else the largest smaller size at
// which it does, at least 1 point. Leaves the canvas font as it found it.
int FittingPointSize(TCanvas& canvas, std::u16string_view text, int room);

// The paper wallet page of one wallet: the caption, the coin's title, a framed
// section with QR code and text per wallet string, the framed amount/notes box
// and the fixed instructions. Lengths are millimetres times the pixels per
// millimetre of the canvas; the page advances down by the current font's line
// height. Nothing is wrapped or clipped: the page is the same on every surface
// up to scale. Two rules keep every text readable on any paper and with any
// font: a text wider than the room left of the frames' right line is written
// at the largest smaller point size that fits, and a page taller than the
// printable height is drawn smaller as a whole. The page only looks at the
// wallet, caption, barcode and fonts, which must outlive it.
class TWalletPage {
  public:
    TWalletPage(const TWallet& wallet, std::u16string_view caption, TBarcodeComponent& barcode,
                const TPageFonts& fonts);

    // Draws the page on canvas at zoom pixels per millimetre, every font's point
    // size scaled by zoom2, for a printable page w by h pixels. Where the page
    // needs more than h, the whole page (zoom, zoom2 and the width w that the
    // frames span) is scaled down by the largest factor with which it fits. Leaves the barcode's text at the
    // last wallet string and the canvas's tools changed.
    void Draw(TCanvas& canvas, double zoom, double zoom2, int w, int h);

  private:
    // Walks the page once; with dry set it only measures. Returns the bottom
    // of the last line.
    int Layout(bool dry);
    // The room for texts ends at the inner edge of the frames' right line.
    int RightLimit() const;
    int FrameOffset() const;
    int FramePen() const;
    void SetFont(int k);
    void Advance(int lines);
    void Text(std::u16string_view text);
    void Text(const std::string& text);
    void QRCode(const std::string& text);
    void Frame();
    void Section(std::u16string_view heading, const std::string& text);
    void Instructions(bool twoKeys);

    const TWallet& FWallet;
    std::u16string_view FCaption;
    TBarcodeComponent& FBarcode;
    const TPageFonts& FFonts;

    // State of one Draw.
    TCanvas* FCanvas = nullptr;
    bool FDry = false;
    long double FZoom = 0;
    long double FZoom2 = 0;
    int FW = 0;
    int FX = 0;   // the left and top margin
    int FY = 0;   // the current line; it only grows
    int FTop = 0; // where the current framed section began
};

} // namespace qn
