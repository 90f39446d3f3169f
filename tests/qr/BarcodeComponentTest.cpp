#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

#include "platform/RecordingCanvas.h"
#include "platform/Utf.h"
#include "platform/qt/QtCanvas.h"
#include "qr/BarcodeComponent.h"
#include "qr/EBarcodeException.h"
#include "tests/support/ExceptionMessage.h"
#include "tests/support/zbar/ZbarDecode.h"

namespace qn {
namespace {

using Code = TEBarcodeExceptionCode;
using Mode = TEBarcodeExceptionMode;

// Base58 texts of a wallet: a 34-character address (version 3), a
// 52-character private key (version 4) and a 79-character address (version 5).
const std::u16string Address34 = u"1PMycacnJaSqwwJqjawXBErnLsZ7RkXUAs";
const std::u16string Key52 = u"Kx45GeUBSMPReYQwgXiKhG9FzNXrnCeutJp4yjTd5kKxCitadm3C";
const std::u16string Address79 =
    u"1WKZHjLWzH1sdEU64avdVg2khELgmQKj2fsNtZffNRTZj51TeoGwp4MJFbgEmGqGkgf6jPdj2eBERQx";

// The pale green of the error box.
constexpr TColor ErrorBoxColour = 0xC0DCC0;

// A QR component as the main window sets it up.
struct QRComponent : TBarcodeComponent {
    QRComponent() { SetBarcodeSymbology(TBarcodeSymbology::bcQRCode); }
};

// A canvas whose tools are set to values no paint uses, so that a paint that
// leaves them changed shows.
TRecordingCanvas ToolCanvas() {
    TRecordingCanvas canvas(96);
    canvas.Brush = {0x123456, TBrushStyle::bsDiagCross};
    canvas.Pen = {0x654321, 3, TPenStyle::psSolid};
    canvas.Font = {"Courier", 31, 0x0A0B0C, false, true, false, true, 0};
    return canvas;
}

void ExpectToolsUnchanged(const TCanvas& canvas, const std::string& what) {
    const TRecordingCanvas original = ToolCanvas();
    EXPECT_EQ(canvas.Brush, original.Brush) << what;
    EXPECT_EQ(canvas.Pen, original.Pen) << what;
    EXPECT_EQ(canvas.Font, original.Font) << what;
}

// Paints text into a square of side pixels at (40, 40) of an image with a
// white border of 40 pixels; the square is first filled red, which the paint
// must cover wherever it draws.
QImage PaintedImage(TBarcodeComponent& barcode, const std::u16string& text, int side) {
    QImage image(side + 80, side + 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    TQtCanvas canvas(image);
    canvas.Brush = {clRed, TBrushStyle::bsSolid};
    canvas.FillRect({40, 40, 40 + side, 40 + side});
    barcode.SetBarCode(text);
    PaintBarCodeRect(canvas, {40, 40, 40 + side, 40 + side}, &barcode);
    return image;
}

std::vector<std::u16string> TextsOf(const TRecordingCanvas& canvas) {
    std::vector<std::u16string> texts;
    for (const TCanvasCall& call : canvas.Calls)
        if (call.Op == TCanvasOp::TextOut)
            texts.push_back(call.Text);
    return texts;
}

TEST(BarcodeComponentPaint, WalletStringsScanBackFromScreenAndPrinterSquares) {
    QRComponent barcode;
    for (const std::u16string& text : {Address34, Key52, Address79}) {
        for (int side : {113, 709}) {
            const std::vector<std::string> decoded = test::ZbarDecode(PaintedImage(barcode, text, side));
            EXPECT_EQ(decoded, std::vector<std::string>{Utf16ToUtf8(text)})
                << Utf16ToUtf8(text) << " in " << side;
            const TQRParams& used = barcode.Params().QRCode();
            EXPECT_EQ(used.UsedMask(), 0);
            EXPECT_EQ(used.UsedECCLevel(), TQrEccLevel::QrEccLevelM);
            EXPECT_EQ(used.UsedMode(), TQrMode::QrBytes);
        }
    }
    EXPECT_EQ(barcode.Params().QRCode().UsedVersion(), 5);
    EXPECT_EQ(barcode.Bars(), std::vector<std::u16string>{u""});
}

// A 113-pixel square: the drawing rectangle loses its odd last pixel (112 x
// 112); 29 modules of 112/29 = 3.862 pixels whose edges are MulDiv(x, 3862,
// 1000): 0, 4, 8, 12, 15, 19, ... 112. The background covers the whole square.
TEST(BarcodeComponentPaint, PlacesVersion3ModulesAtTheirEdgesIn113Pixels) {
    QRComponent barcode;
    barcode.SetBarCode(Address34);
    TRecordingCanvas canvas(96);
    barcode.PaintBarCode(canvas, {0, 0, 113, 113});
    ASSERT_GT(canvas.Calls.size(), 1u);
    EXPECT_EQ(canvas.Calls[0].Op, TCanvasOp::FillRect);
    EXPECT_EQ(canvas.Calls[0].Rect, (TRect{0, 0, 113, 113}));
    EXPECT_EQ(canvas.Calls[0].Brush.Color, clWhite);
    EXPECT_EQ(barcode.Params().QRCode().UsedVersion(), 3);
    EXPECT_EQ(barcode.Pixels().Zoom1(), 3862);
    EXPECT_EQ(barcode.Pixels().DrawingRect(), (TRect{0, 0, 112, 112}));
    std::vector<int> lefts;
    for (std::size_t i = 1; i < canvas.Calls.size(); ++i)
        if (canvas.Calls[i].Rect.Top == 0)
            lefts.push_back(canvas.Calls[i].Rect.Left);
    ASSERT_EQ(lefts.size(), 29u);
    EXPECT_EQ(std::vector<int>(lefts.begin(), lefts.begin() + 6), (std::vector<int>{0, 4, 8, 12, 15, 19}));
    EXPECT_EQ(canvas.Calls.back().Rect, (TRect{108, 108, 112, 112}));

    const QImage image = PaintedImage(barcode, Address34, 113);
    for (int k = 0; k < 113; ++k) {
        EXPECT_EQ(image.pixelColor(40 + 112, 40 + k), QColor(Qt::white)) << "right column, row " << k;
        EXPECT_EQ(image.pixelColor(40 + k, 40 + 112), QColor(Qt::white)) << "bottom row, column " << k;
    }
    EXPECT_EQ(image.pixelColor(40, 40), QColor(Qt::black)) << "the finder's corner";
}

// Each failure draws the error box into the square with the failure's message,
// raises nothing and leaves the canvas's brush, font and pen as they were.
TEST(BarcodeComponentPaint, FailuresDrawTheErrorBoxInsteadOfRaising) {
    const struct {
        const char* what;
        std::u16string text;
        std::u16string message;
    } cases[] = {
        {"empty text", u"", u"Empty code."},
        {"too long for version 40", std::u16string(2400, u'a'),
         u"Max.codeword capacity ( 2334 codewords) overcome."},
        {"refused character", u"ab\u0100", u"Unvailable char for this barcode symbology (3.char - \u0100)"},
    };
    for (const auto& c : cases) {
        QRComponent barcode;
        barcode.SetBarCode(c.text);
        TRecordingCanvas canvas = ToolCanvas();
        EXPECT_NO_THROW(PaintBarCodeRect(canvas, {0, 0, 113, 113}, &barcode)) << c.what;
        const auto fill = std::find_if(canvas.Calls.begin(), canvas.Calls.end(), [](const TCanvasCall& call) {
            return call.Op == TCanvasOp::FillRect && call.Brush.Color == ErrorBoxColour;
        });
        ASSERT_NE(fill, canvas.Calls.end()) << c.what;
        EXPECT_EQ(fill->Rect, (TRect{0, 0, 113, 113})) << c.what;
        EXPECT_EQ(TextsOf(canvas), (std::vector<std::u16string>{u"ERROR :", c.message})) << c.what;
        ExpectToolsUnchanged(canvas, c.what);
    }
}

// In a 113-pixel square: font size Trunc(113 / 15) = 7 points; on the
// recording canvas that is 9 pixels, lines of 11 and a step of MulDiv(11, 11,
// 10) = 12, so the lines start at 56 - 18 = 38 and 38 + 24 = 62. A message
// wider than the square shrinks to Trunc(7 * 113 / 245) = 3 points.
TEST(BarcodeComponentPaint, ErrorBoxCentresItsLinesAndShrinksAWideMessage) {
    QRComponent barcode;
    barcode.SetBarCode(u"");
    TRecordingCanvas canvas(96);
    barcode.PaintBarCode(canvas, {0, 0, 113, 113});
    std::vector<TCanvasCall> texts;
    for (const TCanvasCall& call : canvas.Calls)
        if (call.Op == TCanvasOp::TextOut)
            texts.push_back(call);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].At, (TPoint{56 - 35 / 2, 38}));
    EXPECT_EQ(texts[0].Font.Size, 7);
    EXPECT_TRUE(texts[0].Font.Bold && texts[0].Font.Underline);
    EXPECT_EQ(texts[0].Font.Color, clRed);
    EXPECT_EQ(texts[0].BackgroundMode, TBackgroundMode::bmTransparent);
    EXPECT_EQ(texts[1].At, (TPoint{56 - 55 / 2, 62}));
    EXPECT_FALSE(texts[1].Font.Bold || texts[1].Font.Underline);

    barcode.SetBarCode(std::u16string(2400, u'a'));
    canvas.Calls.clear();
    barcode.PaintBarCode(canvas, {0, 0, 113, 113});
    const TCanvasCall& message = canvas.Calls.back();
    EXPECT_EQ(message.Font.Size, 3);
    EXPECT_EQ(message.At.X, 56 - 49 * 2 / 2);

    // A square too small for even one point still writes at one point.
    canvas.Calls.clear();
    barcode.PaintBarCode(canvas, {0, 0, 10, 10});
    EXPECT_EQ(canvas.Calls.back().Font.Size, 1);
}

TEST(BarcodeComponentPaint, AFailedPaintNeverShowsTheEarlierSymbol) {
    QRComponent barcode;
    ASSERT_EQ(test::ZbarDecode(PaintedImage(barcode, Address34, 113)).size(), 1u);
    for (const std::u16string& text :
         {std::u16string(), std::u16string(6000, u'7'), std::u16string(u"\u4E00")}) {
        const QImage image = PaintedImage(barcode, text, 113);
        EXPECT_TRUE(test::ZbarDecode(image).empty()) << Utf16ToUtf8(text.substr(0, 10));
        EXPECT_EQ(image.pixelColor(40, 40), QColor(0xC0, 0xDC, 0xC0)) << "the error box";
    }
}

// The linear codes' zoom factor sets the width from the bar line; a QR code has
// an empty line and keeps its square.
TEST(BarcodeComponentPaint, LinearZoomFactorLeavesTheQRSquareWhole) {
    QRComponent barcode;
    barcode.Params().SetZoomKoef(2.5);
    const QImage image = PaintedImage(barcode, Key52, 113);
    EXPECT_EQ(test::ZbarDecode(image), std::vector<std::string>{Utf16ToUtf8(Key52)});
}

TEST(BarcodeComponentErrors, ModesDecideWhatAFailedPaintDoes) {
    QRComponent barcode;
    barcode.SetBarCode(u"");
    const TRect square{0, 0, 60, 60};
    auto paint = [&](Mode mode) {
        barcode.ErrorInfo().SetMode(mode);
        TRecordingCanvas canvas = ToolCanvas();
        barcode.PaintBarCode(canvas, square);
        ExpectToolsUnchanged(canvas, "mode " + std::to_string(int(mode)));
        return canvas.Calls;
    };
    EXPECT_TRUE(paint(Mode::emHideOnError).empty());
    EXPECT_TRUE(paint(Mode::emHideIfEmpty).empty());
    EXPECT_TRUE(paint(Mode::emSilent).empty());
    const auto cross = paint(Mode::emPaintRedCross);
    EXPECT_EQ(std::count_if(cross.begin(), cross.end(), [](auto& c) { return c.Op == TCanvasOp::Line; }), 2);
    const auto brush = paint(Mode::emPaintRedBrush);
    EXPECT_TRUE(std::any_of(brush.begin(), brush.end(), [](auto& c) {
        return c.Brush.Style == TBrushStyle::bsDiagCross && c.Brush.Color == clRed;
    }));

    TRecordingCanvas canvas = ToolCanvas();
    barcode.ErrorInfo().SetMode(Mode::emStandardRaise);
    EXPECT_EQ(test::MessageOf<Exception>([&] { barcode.PaintBarCode(canvas, square); }),
              "QR Code( bcQRCode ) : \r\n\r\nEmpty code.");
    ExpectToolsUnchanged(canvas, "standard raise");
    barcode.ErrorInfo().SetMode(Mode::emExtendedRaise);
    EXPECT_THROW(barcode.PaintBarCode(canvas, square), EAbort);
    ExpectToolsUnchanged(canvas, "extended raise");
}

// A failure raised past the error information (its code still erOK) shows its
// own message, not "O.K".
TEST(BarcodeComponentErrors, FailureOutsideTheErrorInformationShowsItsOwnMessage) {
    QRComponent barcode;
    barcode.ErrorInfo().Init();
    TRecordingCanvas canvas(96);
    barcode.ErrorInfo().HandleException(canvas, {0, 0, 300, 300},
                                        "Error : No RS koeficients found for ECW count 99");
    EXPECT_EQ(TextsOf(canvas),
              (std::vector<std::u16string>{u"ERROR :", u"Error : No RS koeficients found for ECW count 99"}));
}

TEST(BarcodeComponentSettings, TextAndSymbologyChangesNotify) {
    TBarcodeComponent barcode;
    EXPECT_EQ(barcode.BarcodeSymbology(), TBarcodeSymbology::bcEan13);
    EXPECT_EQ(barcode.BarCode(), u"9771210107001");
    std::vector<std::string> events;
    barcode.OnUpdate = [&](TBarcodeComponent&) { events.push_back("update"); };
    barcode.OnChangeBarCode = [&](TBarcodeComponent&) { events.push_back("text"); };
    barcode.OnChangeTypCode = [&](TBarcodeComponent&) { events.push_back("symbology"); };

    barcode.SetBarcodeSymbology(TBarcodeSymbology::bcQRCode);
    EXPECT_EQ(barcode.BarCode(), std::u16string(barcode.BI().InitValue));
    EXPECT_EQ(barcode.BI().Name, "QR Code");
    EXPECT_EQ(events, (std::vector<std::string>{"update", "text", "symbology", "update"}));
    events.clear();
    barcode.SetBarCode(Address34);
    barcode.SetBarCode(Address34);
    EXPECT_EQ(events, (std::vector<std::string>{"update", "text"}));
    events.clear();
    barcode.SetBarcodeSymbology(TBarcodeSymbology::bcQRCode);
    EXPECT_TRUE(events.empty());

    EXPECT_EQ(
        test::MessageOf<EBarcodeException>([&] { barcode.SetBarcodeSymbology(TBarcodeSymbology::bcEan13); }),
        "bcEan13 is not supported.");
    EXPECT_EQ(barcode.BarcodeSymbology(), TBarcodeSymbology::bcQRCode);
    EXPECT_EQ(barcode.BarCode(), Address34);
}

TEST(BarcodeComponentSettings, HostHearsOfEveryChange) {
    int heard = 0;
    TBarcodeComponent barcode([&](TBarcodeComponent&) { ++heard; });
    barcode.SetLinesColor(clRed);
    barcode.Params().QRCode().SetVersion(7);
    barcode.ErrorInfo().SetMode(Mode::emSilent);
    EXPECT_EQ(heard, 3);

    TBarcodeComponent other;
    other.ErrorInfo().SetMode(Mode::emPaintRedCross);
    other.Params().SetECI(26);
    barcode.SetErrorInfo(other.ErrorInfo());
    barcode.SetParams(other.Params());
    EXPECT_EQ(barcode.ErrorInfo().Mode(), Mode::emPaintRedCross);
    EXPECT_EQ(barcode.Params().ECI(), 26);
}

} // namespace
} // namespace qn
