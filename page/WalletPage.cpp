#include "page/WalletPage.h"

#include <algorithm>

#include "platform/Numeric.h"
#include "platform/Utf.h"
#include "platform/Wipe.h"
#include "qr/BarcodeComponent.h"
#include "wallet/CoinTable.h"

namespace qn {
namespace {

// Texts of the page besides the coin's title; trailing blanks belong to them.
constexpr std::u16string_view AddressHeading = u"Your public address (to receive coins): ";
constexpr std::u16string_view Key1Heading = u"Your private key 1 (to spend coins): ";
constexpr std::u16string_view SingleKeyHeading = u"Your private key (to spend coins): ";
constexpr std::u16string_view Key2Heading = u"Your private key 2 (to decrypt the hollowmark): ";
constexpr std::u16string_view NotesHeading = u"Amount/notes ";
constexpr std::u16string_view Instruction1 = u"You can give the public address to anybody to receive coins.";
constexpr std::u16string_view Instruction2 =
    u"To check your balance enter your public address into the blockchain explorer.";
constexpr std::u16string_view Instruction3 =
    u"Do never reveal the private keys to anybody or they can steal your coins!!!";
constexpr std::u16string_view Instruction4 = u"You can import the private keys with the command:";
constexpr std::u16string_view TwoKeyCommand = u"importprivkey2 <privatekey 1> <privatekey 2>";
constexpr std::u16string_view SingleKeyCommand = u"importprivkey <privatekey>";
constexpr std::u16string_view TwoKeyClosing1 =
    u"into the Desktop wallet (under Help/Debug/Console) to spend your coins and";
constexpr std::u16string_view TwoKeyClosing2 = u"to decrypt the hollowmarks.";
constexpr std::u16string_view SingleKeyClosing =
    u"into the Desktop wallet (under Help/Debug/Console) to spend your coins.";
constexpr std::u16string_view LastLine = u"Test the wallet with small amounts first.";

// Lengths on the page in millimetres. The whole-millimetre ones are single
// precision, the frame's pen width extended; each product with the pixels per
// millimetre is formed in extended precision.
constexpr float MarginMm = 15.0f;
constexpr float QRSideMm = 30.0f;
constexpr float FrameOffsetMm = 3.0f;
constexpr long double FramePenMm = 0.3L;

// Blank lines left in the amount/notes box for writing.
constexpr int NotesLines = 7;

// A page that overruns the printable height is scaled by the ratio of the two
// heights; font sizes are whole points, so a few more, slightly smaller steps
// may be needed before it fits.
constexpr int MaxScaleSteps = 32;
constexpr long double ScaleNudge = 0.995L;

} // namespace

// Widths grow with the size, though not strictly in proportion (pixel sizes
// are rounded): start from the proportional guess, then step to the largest
// size that fits.
int FittingPointSize(TCanvas& canvas, std::u16string_view text, int room) {
    const int size = canvas.Font.Size;
    const int width = canvas.TextWidth(text);
    if (width <= room || size <= 1)
        return size;
    auto fits = [&](int candidate) {
        canvas.Font.Size = candidate;
        return canvas.TextWidth(text) <= room;
    };
    int fitting = std::clamp(int(static_cast<long long>(size) * std::max(room, 0) / width), 1, size - 1);
    while (fitting > 1 && !fits(fitting))
        --fitting;
    while (fitting + 1 < size && fits(fitting + 1))
        ++fitting;
    canvas.Font.Size = size;
    return fitting;
}

TWalletPage::TWalletPage(const TWallet& wallet, std::u16string_view caption, TBarcodeComponent& barcode,
                         const TPageFonts& fonts)
    : FWallet(wallet), FCaption(caption), FBarcode(barcode), FFonts(fonts) {}

// Lays the page out dry until it fits the printable height, then draws it.
void TWalletPage::Draw(TCanvas& canvas, double zoom, double zoom2, int w, int h) {
    FCanvas = &canvas;
    long double scale = 1;
    for (int step = 0; step < MaxScaleSteps; ++step) {
        FZoom = zoom * scale;
        FZoom2 = zoom2 * scale;
        // The width shrinks with the rest, so the frames and the room for
        // texts keep their place on the smaller page.
        FW = int(Round(w * scale));
        const int bottom = Layout(true);
        if (bottom <= h || bottom <= 0)
            break;
        scale *= std::min(ScaleNudge, static_cast<long double>(h) / bottom);
    }
    Layout(false);
}

// Walks down the page: caption and title, the address section, the key
// sections (two for the coins that carry a second key), the notes box and the
// instructions. The blank lines between the parts are each taken in the font
// that is current at that point, so they scale with it.
int TWalletPage::Layout(bool dry) {
    const TCoin& coin = Coin(FWallet.coin);
    const bool twoKeys = coin.carriesSecondKey;
    FDry = dry;
    FX = int(Round(MarginMm * FZoom));
    FY = FX;

    SetFont(1);
    Text(FCaption);
    Advance(2);
    SetFont(3);
    Text(coin.pageTitle);
    Advance(3);
    Section(AddressHeading, FWallet.address);
    Advance(1);
    SetFont(3);
    Advance(1);
    Section(twoKeys ? Key1Heading : SingleKeyHeading, FWallet.key1);
    Advance(1);
    if (twoKeys) {
        SetFont(3);
        Advance(1);
        Section(Key2Heading, FWallet.key2);
    }
    Advance(1);

    SetFont(3);
    Advance(1);
    FTop = FY;
    Text(NotesHeading);
    Advance(1);
    SetFont(2);
    Advance(NotesLines);
    Frame();
    Advance(1);
    Instructions(twoKeys);
    return FY + FCanvas->TextHeight(u" ");
}

void TWalletPage::Instructions(bool twoKeys) {
    SetFont(4);
    Text(Instruction1);
    Advance(1);
    Text(Instruction2);
    Advance(2);
    Text(Instruction3);
    Advance(2);
    Text(Instruction4);
    Advance(1);
    Text(twoKeys ? TwoKeyCommand : SingleKeyCommand);
    Advance(1);
    if (twoKeys) {
        Text(TwoKeyClosing1);
        Advance(1);
        Text(TwoKeyClosing2);
    } else {
        Text(SingleKeyClosing);
    }
    Advance(2);
    Text(LastLine);
}

// One framed section: its heading, a blank line of font 2, the QR code, the
// string itself below it, and the frame around all of it.
void TWalletPage::Section(std::u16string_view heading, const std::string& text) {
    FTop = FY;
    Text(heading);
    Advance(1);
    SetFont(2);
    Advance(1);
    QRCode(text);
    Advance(1);
    Text(text);
    Advance(1);
    Frame();
}

// Font k scaled to the canvas: the point size times zoom2, halves to even, at
// least 1 point.
void TWalletPage::SetFont(int k) {
    const TFont& font = FFonts[std::size_t(k - 1)];
    FCanvas->Font = font;
    FCanvas->Font.Size = int(std::max<std::int64_t>(1, Round(font.Size * FZoom2)));
}

// The line height is measured anew each time, with the font now current.
void TWalletPage::Advance(int lines) {
    for (int i = 0; i < lines; ++i)
        FY += FCanvas->TextHeight(u" ");
}

// Written at the current font's size where it fits left of the frames' right
// line, else at the largest smaller size that does (at least 1 point). The
// font keeps its size for the lines that follow.
void TWalletPage::Text(std::u16string_view text) {
    if (FDry)
        return;
    const int size = FCanvas->Font.Size;
    FCanvas->Font.Size = FittingPointSize(*FCanvas, text, RightLimit() - FX);
    FCanvas->TextOut(FX, FY, text);
    FCanvas->Font.Size = size;
}

// The wallet's texts are private keys too: their UTF-16 copies are wiped
// once drawn.
void TWalletPage::Text(const std::string& text) {
    std::u16string wide = Utf8ToUtf16(text);
    Text(wide);
    Wipe(wide);
}

int TWalletPage::RightLimit() const {
    return FW - FX + FrameOffset() - FramePen();
}

// The text as a QR code in a square of 30 mm at the current line; the barcode
// component draws its error box there instead when it cannot encode the text.
void TWalletPage::QRCode(const std::string& text) {
    const int side = int(Round(QRSideMm * FZoom));
    if (!FDry) {
        std::u16string wide = Utf8ToUtf16(text);
        FBarcode.SetBarCode(wide);
        Wipe(wide);
        const TRect square{FX, FY, int(Round(FX + QRSideMm * FZoom)), int(Round(FY + QRSideMm * FZoom))};
        PaintBarCodeRect(*FCanvas, square, &FBarcode);
    }
    FY += side;
}

int TWalletPage::FrameOffset() const {
    return int(Trunc(FrameOffsetMm * FZoom));
}

int TWalletPage::FramePen() const {
    return int(std::max<std::int64_t>(1, Trunc(FramePenMm * FZoom)));
}

// A frame 3 mm outside the section's content on the left, top and bottom, and
// 3 mm past the right margin, with a 0.3 mm pen of at least one pixel. From the
// first frame on, texts are written without a background.
void TWalletPage::Frame() {
    if (FDry)
        return;
    FCanvas->Brush.Style = TBrushStyle::bsClear;
    FCanvas->Pen.Width = FramePen();
    const int m = FrameOffset();
    FCanvas->Rectangle({FX - m, FTop - m, FW - FX + m, FY + m});
}

} // namespace qn
