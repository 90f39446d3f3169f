#pragma once

#include <array>
#include <string>
#include <string_view>

#include "app/Wallet.h"
#include "platform/Canvas.h"

namespace qn {

class TBarcodeComponent;

// The page's four fonts: 1 the caption, 2 the wallet strings, 3 the titles and
// headings, 4 the instructions. Sizes are in points of the canvas drawn on.
using TPageFonts = std::array<TFont, 4>;

// Millimetres per inch as the page geometry uses it (single precision).
inline constexpr float MillimetresPerInch = 25.39995f;

// The paper wallet page of one wallet: the caption, the coin's title, a framed
// section with QR code and text per wallet string, the framed amount/notes box
// and the fixed instructions. Lengths are millimetres times the pixels per
// millimetre of the canvas; the page advances down by the current font's line
// height. Nothing is wrapped or clipped: the page is the same on every surface
// up to scale. The page only looks at the wallet, caption, barcode and fonts,
// which must outlive it.
class TWalletPage {
  public:
    TWalletPage(const TWallet& wallet, std::u16string_view caption, TBarcodeComponent& barcode,
                const TPageFonts& fonts);

    // Draws the page on canvas at zoom pixels per millimetre, every font's point
    // size scaled by zoom2, for a page w pixels wide. Leaves the barcode's text
    // at the last wallet string and the canvas's tools changed.
    void Draw(TCanvas& canvas, double zoom, double zoom2, int w);

  private:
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
    long double FZoom = 0;
    long double FZoom2 = 0;
    int FW = 0;
    int FX = 0;   // the left and top margin
    int FY = 0;   // the current line; it only grows
    int FTop = 0; // where the current framed section began
};

} // namespace qn
