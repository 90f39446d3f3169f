/*
 * Tests the wallet page's layout, scaling, error handling and rendered output. Outline draws a
 * page on a recording canvas and reduces its calls to strings: "text x,y string" for each TextOut,
 * "qr l,t,r,b" for each fill at least a QR square wide, and "frame l,t,r,b pen N" for each
 * Rectangle. Those strings are compared in draw order with hand-worked layouts at 96 and 600 dpi.
 * Other tests draw at shortened printable heights or scaled font factors and check the frames, QR
 * squares and point sizes, and what happens with an empty wallet string. The rest render through
 * the Qt canvas and read the page back with zbar or pdftotext, or check PreviewGeometry's sizes
 * and its exceptions.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "page/PreviewGeometry.h"
#include "page/WalletPage.h"
#include "platform/Exceptions.h"
#include "platform/RecordingCanvas.h"
#include "platform/Utf.h"
#include "platform/qt/PageImage.h"
#include "platform/qt/QtCanvas.h"
#include "qr/BarcodeComponent.h"
#include "tests/support/zbar/ZbarDecode.h"
#include "tests/wallet/ExampleWallets.h"

namespace qn {
namespace {

// The four page fonts in the order TWalletPage takes them; the font-scaling test below shows them
// as caption 14, wallet strings 9, headings 12 and instructions 8 points.
const TPageFonts Fonts = {TFont{"Tahoma", 14, clBlack, true}, TFont{"Tahoma", 9, clBlack, true},
                          TFont{"Tahoma", 12, clBlack, true}, TFont{"Tahoma", 8, clBlack, false}};

// Printed pixels per millimetre, used as the page's zoom: 96 dpi gives about 3.78, 600 dpi about
// 23.62.
double PixelsPerMm(int dpi) {
    return double(dpi / static_cast<long double>(MillimetresPerInch));
}

class WalletPageTest : public testing::Test {
  protected:
    // Every page drawn by the fixture shares this one barcode component, set to QR once here.
    WalletPageTest() { barcode.SetBarcodeSymbology(TBarcodeSymbology::bcQRCode); }

    // The page's outline on the recording canvas: its texts, the squares the
    // QR codes are painted into (the background fill of each) and its frames.
    std::vector<std::string> Outline(const TWallet& wallet, int dpi, int width, int height) {
        TRecordingCanvas canvas(dpi);
        // Font factor 1.0 keeps the fonts at their own point sizes, so only the zoom moves
        // positions between 96 and 600 dpi.
        TWalletPage(wallet, u"Paper wallet", barcode, Fonts)
            .Draw(canvas, PixelsPerMm(dpi), 1.0, width, height);
        // Threshold that tells a QR square's background fill from the smaller fills inside it: 30
        // mm truncated, less 2 pixels of rounding slack. At 96 dpi it is 113 - 2 = 111, and the
        // drawn square 57..170 is 113 wide, so it passes.
        const int qrSide = int(PixelsPerMm(dpi) * 30) - 2;
        std::vector<std::string> outline;
        // Only three kinds of call are kept, in the order they were made, so the expected vectors
        // also fix the drawing order.
        for (const TCanvasCall& call : canvas.Calls) {
            const TRect& r = call.Rect;
            const std::string rect = std::to_string(r.Left) + "," + std::to_string(r.Top) + "," +
                                     std::to_string(r.Right) + "," + std::to_string(r.Bottom);
            // A text is recorded by its origin and its UTF-8 text; a frame also records its pen
            // width, and "filled" unless its brush is clear.
            if (call.Op == TCanvasOp::TextOut)
                outline.push_back("text " + std::to_string(call.At.X) + "," + std::to_string(call.At.Y) +
                                  " " + Utf16ToUtf8(call.Text));
            else if (call.Op == TCanvasOp::FillRect && r.Right - r.Left >= qrSide)
                outline.push_back("qr " + rect);
            else if (call.Op == TCanvasOp::Rectangle)
                outline.push_back("frame " + rect + " pen " + std::to_string(call.Pen.Width) +
                                  (call.Brush.Style == TBrushStyle::bsClear ? "" : " filled"));
        }
        return outline;
    }

    TBarcodeComponent barcode;
};

// Formats the drawn outline one call per line, indented, so a failed comparison shows what was
// actually drawn.
std::string IndentedLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += "  " + line + "\n";
    return text;
}

// The expected outlines were worked through the layout rules by hand (python3
// as the calculator): margins Round(15 mm), QR squares Round(30 mm), frames
// Trunc(3 mm) outside with a Trunc(0.3 mm) pen, lines of the recording
// canvas's fixed heights (font pixels s = MulDiv(points, dpi, 72), line s + s/4).
TEST_F(WalletPageTest, LaysOutTheTwoKeyPageAt96And600Dpi) {
    // Example wallet 0 has a second key, so its page has three string frames and the two-key
    // import instructions.
    const TWallet& w = test::ExampleWallets[0];
    const std::vector<std::string> at96 = {
        "text 57,57 Paper wallet",
        "text 57,103 Bitcoin Hollowmark / XHOLM",
        "text 57,163 Your public address (to receive coins): ",
        "qr 57,198,170,311",
        "text 57,326 " + w.address,
        "frame 46,152,748,352 pen 1",
        "text 57,376 Your private key 1 (to spend coins): ",
        "qr 57,411,170,524",
        "text 57,539 " + w.key1,
        "frame 46,365,748,565 pen 1",
        "text 57,589 Your private key 2 (to decrypt the hollowmark): ",
        "qr 57,624,170,737",
        "text 57,752 " + w.key2,
        "frame 46,578,748,778 pen 1",
        "text 57,802 Amount/notes ",
        "frame 46,791,748,938 pen 1",
        "text 57,942 You can give the public address to anybody to receive coins.",
        "text 57,955 To check your balance enter your public address into the blockchain explorer.",
        "text 57,981 Do never reveal the private keys to anybody or they can steal your coins!!!",
        "text 57,1007 You can import the private keys with the command:",
        "text 57,1020 importprivkey2 <privatekey 1> <privatekey 2>",
        "text 57,1033 into the Desktop wallet (under Help/Debug/Console) to spend your coins and",
        "text 57,1046 to decrypt the hollowmarks.",
        "text 57,1072 Test the wallet with small amounts first.",
    };
    // The message prints the actual outline; Outline is deterministic, so this second call draws
    // the same page.
    EXPECT_EQ(Outline(w, 96, 794, 1123), at96) << IndentedLines(Outline(w, 96, 794, 1123));

    // At 600 dpi: margin 354, frame offset 70 (left 284, right 4960 - 354 + 70 = 4676), pen 7, QR
    // side Round(708.66) = 709, and 8 pt lines s = 67 plus 16 = 83 apart.
    const std::vector<std::string> at600 = {
        "text 354,354 Paper wallet",
        "text 354,646 Bitcoin Hollowmark / XHOLM",
        "text 354,1021 Your public address (to receive coins): ",
        "qr 354,1239,1063,1948",
        "text 354,2041 " + w.address,
        "frame 284,951,4676,2204 pen 7",
        "text 354,2352 Your private key 1 (to spend coins): ",
        "qr 354,2570,1063,3279",
        "text 354,3372 " + w.key1,
        "frame 284,2282,4676,3535 pen 7",
        "text 354,3683 Your private key 2 (to decrypt the hollowmark): ",
        "qr 354,3901,1063,4610",
        "text 354,4703 " + w.key2,
        "frame 284,3613,4676,4866 pen 7",
        "text 354,5014 Amount/notes ",
        "frame 284,4944,4676,5860 pen 7",
        "text 354,5883 You can give the public address to anybody to receive coins.",
        "text 354,5966 To check your balance enter your public address into the blockchain explorer.",
        "text 354,6132 Do never reveal the private keys to anybody or they can steal your coins!!!",
        "text 354,6298 You can import the private keys with the command:",
        "text 354,6381 importprivkey2 <privatekey 1> <privatekey 2>",
        "text 354,6464 into the Desktop wallet (under Help/Debug/Console) to spend your coins and",
        "text 354,6547 to decrypt the hollowmarks.",
        "text 354,6713 Test the wallet with small amounts first.",
    };
    EXPECT_EQ(Outline(w, 600, 4960, 7016), at600) << IndentedLines(Outline(w, 600, 4960, 7016));
}

TEST_F(WalletPageTest, LaysOutTheSingleKeyPageAt96And600Dpi) {
    // Example wallet 2 has no second key: the key-2 frame is gone, and Amount/notes moves up,
    // keeping its text 11 pixels below the frame top.
    const TWallet& w = test::ExampleWallets[2];
    const std::vector<std::string> at96 = {
        "text 57,57 Paper wallet",
        "text 57,103 Bitcoin / BTC",
        "text 57,163 Your public address (to receive coins): ",
        "qr 57,198,170,311",
        "text 57,326 " + w.address,
        "frame 46,152,748,352 pen 1",
        "text 57,376 Your private key (to spend coins): ",
        "qr 57,411,170,524",
        "text 57,539 " + w.key1,
        "frame 46,365,748,565 pen 1",
        "text 57,604 Amount/notes ",
        "frame 46,593,748,740 pen 1",
        "text 57,744 You can give the public address to anybody to receive coins.",
        "text 57,757 To check your balance enter your public address into the blockchain explorer.",
        "text 57,783 Do never reveal the private keys to anybody or they can steal your coins!!!",
        "text 57,809 You can import the private keys with the command:",
        "text 57,822 importprivkey <privatekey>",
        "text 57,835 into the Desktop wallet (under Help/Debug/Console) to spend your coins.",
        "text 57,861 Test the wallet with small amounts first.",
    };
    EXPECT_EQ(Outline(w, 96, 794, 1123), at96) << IndentedLines(Outline(w, 96, 794, 1123));

    const std::vector<std::string> at600 = {
        "text 354,354 Paper wallet",
        "text 354,646 Bitcoin / BTC",
        "text 354,1021 Your public address (to receive coins): ",
        "qr 354,1239,1063,1948",
        "text 354,2041 " + w.address,
        "frame 284,951,4676,2204 pen 7",
        "text 354,2352 Your private key (to spend coins): ",
        "qr 354,2570,1063,3279",
        "text 354,3372 " + w.key1,
        "frame 284,2282,4676,3535 pen 7",
        "text 354,3776 Amount/notes ",
        "frame 284,3706,4676,4622 pen 7",
        "text 354,4645 You can give the public address to anybody to receive coins.",
        "text 354,4728 To check your balance enter your public address into the blockchain explorer.",
        "text 354,4894 Do never reveal the private keys to anybody or they can steal your coins!!!",
        "text 354,5060 You can import the private keys with the command:",
        "text 354,5143 importprivkey <privatekey>",
        "text 354,5226 into the Desktop wallet (under Help/Debug/Console) to spend your coins.",
        "text 354,5392 Test the wallet with small amounts first.",
    };
    EXPECT_EQ(Outline(w, 600, 4960, 7016), at600) << IndentedLines(Outline(w, 600, 4960, 7016));
}

// A printable height shorter than the page needs (Letter is 1056 pixels at
// 96 dpi, less its margins) draws the whole page smaller by one factor: the
// QR codes stay square, the last line ends inside the height, and nothing
// shrinks more than needed.
TEST_F(WalletPageTest, AShortPrintableHeightScalesTheWholePageToFit) {
    // The unscaled two-key page at 96 dpi ends at 1072 + 13 = 1085, so each of these heights
    // forces the page to shrink.
    const TWallet& w = test::ExampleWallets[0];
    for (int height : {1000, 900, 600}) {
        TRecordingCanvas canvas(96);
        TWalletPage(w, u"Paper wallet", barcode, Fonts).Draw(canvas, PixelsPerMm(96), 1.0, 794, height);
        int bottom = 0;
        int qrSide = 0;
        for (const TCanvasCall& call : canvas.Calls) {
            if (call.Op == TCanvasOp::TextOut) {
                // A fresh recording canvas with the call's font gives the same fixed text height
                // the page laid itself out with.
                TRecordingCanvas measure(96);
                measure.Font = call.Font;
                bottom = std::max(bottom, call.At.Y + measure.TextHeight(call.Text));
            } else if (call.Op == TCanvasOp::Rectangle) {
                bottom = std::max(bottom, call.Rect.Bottom);
            } else if (call.Op == TCanvasOp::FillRect && call.Rect.Right - call.Rect.Left > 50) {
                EXPECT_EQ(call.Rect.Right - call.Rect.Left, call.Rect.Bottom - call.Rect.Top) << height;
                qrSide = call.Rect.Right - call.Rect.Left;
            }
        }
        EXPECT_LE(bottom, height);
        // Bottom within the height but above 95 per cent of it, so the page is not shrunk much
        // more than needed.
        EXPECT_GT(bottom, height * 95 / 100) << "shrunk more than needed for " << height;
        EXPECT_LT(qrSide, 113) << height;
        // Lower bound on the QR side: 113 scaled by (height - 60) / 1085; at height 600 that is
        // 113 * 540 / 1085 = 56.
        EXPECT_GT(qrSide, 113 * (height - 60) / 1085) << height;
    }
}

// A page scaled down to fit is the whole page smaller: each frame's width and
// left edge shrink by the factor the QR codes shrink by (a pixel of rounding
// aside), so the frames do not keep the full paper width around smaller texts.
TEST_F(WalletPageTest, AScaledPageShrinksItsFramesByTheSameFactor) {
    // The QR side and the frames of one drawn page, kept to compare an unscaled page with scaled
    // ones.
    struct TShape {
        int qrSide = 0;
        std::vector<TRect> frames;
    };
    auto shape = [this](int height) {
        TRecordingCanvas canvas(96);
        TWalletPage(test::ExampleWallets[0], u"Paper wallet", barcode, Fonts)
            .Draw(canvas, PixelsPerMm(96), 1.0, 794, height);
        TShape page;
        for (const TCanvasCall& call : canvas.Calls)
            if (call.Op == TCanvasOp::Rectangle)
                page.frames.push_back(call.Rect);
            else if (call.Op == TCanvasOp::FillRect && call.Rect.Right - call.Rect.Left > 50)
                page.qrSide = call.Rect.Right - call.Rect.Left;
        return page;
    };
    // Height 2000 is more than the 1085 the page needs, so this page is drawn at full size.
    const TShape full = shape(2000);
    for (int height : {900, 600}) {
        const TShape scaled = shape(height);
        ASSERT_EQ(scaled.frames.size(), full.frames.size());
        // The QR side ratio is the scale factor the frames are checked against; frames are matched
        // by drawing order.
        const double factor = double(scaled.qrSide) / full.qrSide;
        // Asserts that the page really shrank, so the frame checks below are not trivially true.
        ASSERT_LT(factor, 0.9) << height;
        for (std::size_t i = 0; i < full.frames.size(); ++i) {
            const TRect& a = full.frames[i];
            const TRect& b = scaled.frames[i];
            // Allows 3 pixels on widths and 2 on left edges for rounding, since each edge is
            // rounded separately.
            EXPECT_NEAR(b.Right - b.Left, (a.Right - a.Left) * factor, 3)
                << "frame " << i << " at height " << height << ": " << b.Left << ".." << b.Right
                << ", unscaled " << a.Left << ".." << a.Right;
            EXPECT_NEAR(b.Left, a.Left * factor, 2) << "frame " << i << " at height " << height;
        }
    }
}

// Point sizes scale with the font factor, halves to even (4.5 -> 4,
// 22.5 -> 22), never below 1 point.
TEST_F(WalletPageTest, ScalesTheFourFontsHalvesToEvenAndAtLeastOnePoint) {
    const struct {
        double factor;
        int caption, strings, headings, instructions;
    } cases[] = {{0.5, 7, 4, 6, 4}, {2.5, 35, 22, 30, 20}, {1.0, 14, 9, 12, 8}, {0.01, 1, 1, 1, 1}};
    const TWallet& w = test::ExampleWallets[2];
    for (const auto& c : cases) {
        TRecordingCanvas canvas(96);
        TWalletPage(w, u"Caption", barcode, Fonts)
            .Draw(canvas, PixelsPerMm(96) * c.factor, c.factor, int(794 * c.factor), int(1123 * c.factor));
        // Returns the point size of the first TextOut with exactly this text, or -1 if it was
        // never written.
        auto sizeOf = [&](std::u16string_view text) {
            for (const TCanvasCall& call : canvas.Calls)
                if (call.Op == TCanvasOp::TextOut && call.Text == text)
                    return call.Font.Size;
            return -1;
        };
        EXPECT_EQ(sizeOf(u"Caption"), c.caption) << "factor " << c.factor;
        EXPECT_EQ(sizeOf(Utf8ToUtf16(w.address)), c.strings) << "factor " << c.factor;
        EXPECT_EQ(sizeOf(u"Bitcoin / BTC"), c.headings) << "factor " << c.factor;
        EXPECT_EQ(sizeOf(u"Test the wallet with small amounts first."), c.instructions)
            << "factor " << c.factor;
    }
}

TEST_F(WalletPageTest, AnEmptyWalletStringGetsTheErrorBoxAndThePageGoesOn) {
    TWallet wallet = test::ExampleWallets[2];
    // Clearing key 1 leaves an empty string for its QR code, which draws the error box instead.
    wallet.key1.clear();
    TRecordingCanvas canvas(96);
    TWalletPage(wallet, u"", barcode, Fonts).Draw(canvas, PixelsPerMm(96), 1.0, 794, 1123);
    std::vector<std::u16string> texts;
    for (const TCanvasCall& call : canvas.Calls)
        if (call.Op == TCanvasOp::TextOut)
            texts.push_back(call.Text);
    EXPECT_NE(std::find(texts.begin(), texts.end(), u"ERROR :"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), u"Empty code."), texts.end());
    // The last instruction line still comes last, so drawing went on past the error.
    EXPECT_EQ(texts.back(), u"Test the wallet with small amounts first.");
    // The empty caption still yields a TextOut, which is the first one drawn.
    EXPECT_EQ(texts.front(), u"") << "an empty caption is still written";
}

// The whole page through the Qt canvas, read back by zbar: exactly the
// wallet's strings, each once.
TEST_F(WalletPageTest, RenderedPageScansBackToTheWalletStrings) {
    for (int dpi : {96, 300}) {
        for (const TWallet& wallet : test::ExampleWallets) {
            // Previews a 600 dpi A4 page at zoom 100 on screens of 96 and 300 dpi.
            const TPreviewGeometry page = PreviewGeometry(4960, 7016, dpi, 600, 100);
            QImage image = NewPageImage(QSize(page.Width, page.Height), dpi);
            {
                TQtCanvas canvas(image);
                TWalletPage(wallet, u"Paper wallet", barcode, Fonts)
                    .Draw(canvas, page.Zoom, page.FontFactor, page.Width, page.Height);
            }
            // A multiset makes every wallet string count once: a missing, extra or duplicated
            // decode fails the comparison.
            std::multiset<std::string> expected = {wallet.address, wallet.key1};
            if (!wallet.key2.empty())
                expected.insert(wallet.key2);
            const std::vector<std::string> decoded = test::ZbarDecode(image);
            EXPECT_EQ(std::multiset<std::string>(decoded.begin(), decoded.end()), expected)
                << "coin " << wallet.coin << " at " << dpi << " dpi";
        }
    }
}

// DejaVu Sans joins "ff" and "fi" when text is shaped (see the canvas
// tests): printed in it, keys full of them still come back letter for letter.
TEST_F(WalletPageTest, PrintedStringsKeepEveryLetterInAFaceWithLigatures) {
    const TPageFonts dejaVu = {
        TFont{"DejaVu Sans", 14, clBlack, true}, TFont{"DejaVu Sans", 9, clBlack, true},
        TFont{"DejaVu Sans", 12, clBlack, true}, TFont{"DejaVu Sans", 8, clBlack, false}};
    // Coin 1 wallet strings packed with ff, fi and ffi runs, which a face with ligatures could
    // join in the PDF text.
    const TWallet wallet{1, "Zffiaffineffuffofficefifffi2ffiffi3fifi4ffff5afiffi6ffoffi7ffiffiffiffiffiffi",
                         "Uffiffiffiaffinefiefoffice2fi3ff4ffi5fifi6ffff7afiff",
                         "Ufifififififfffffffffffffiffiffiffiffiffiffiffiffiff"};
    QTemporaryDir folder;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath("page.pdf"));
    printer.setPageSize(QPageSize(QPageSize::A4));
    {
        TQtCanvas canvas(printer);
        TWalletPage(wallet, u"Office affairs", barcode, dejaVu)
            .Draw(canvas, PixelsPerMm(printer.logicalDpiX()), 1.0, printer.width(), printer.height());
    }
    QProcess pdftotext;
    // pdftotext writes the extracted text to standard output when its output file is "-".
    pdftotext.start("pdftotext", {folder.filePath("page.pdf"), "-"});
    ASSERT_TRUE(pdftotext.waitForFinished(60000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // Splits on any whitespace, so each wallet string must come back as one whole word.
    const QStringList words = text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    for (const std::string& string : {wallet.address, wallet.key1, wallet.key2})
        EXPECT_EQ(words.count(QString::fromStdString(string)), 1) << string << " in:\n" << text.toStdString();
    EXPECT_TRUE(words.contains("Office")) << "the caption too";
    // U+FB00 to U+FB06 are the Unicode Latin ligature characters; none may appear in the extracted
    // text.
    EXPECT_FALSE(text.contains(QRegularExpression("[\\x{FB00}-\\x{FB06}]"))) << text.toStdString();
}

TEST(PreviewGeometryTest, ScalesThePrinterPageToTheScreenAndZoom) {
    // A4 at 600 dpi (4960 x 7016) on a 96 dpi screen.
    const TPreviewGeometry at100 = PreviewGeometry(4960, 7016, 96, 600, 100);
    EXPECT_EQ(at100.Width, 794);
    EXPECT_EQ(at100.Height, 1123);
    EXPECT_DOUBLE_EQ(at100.FontFactor, 1.0);
    EXPECT_NEAR(at100.Zoom, 3.77953, 1e-5);
    // At zoom 200 the sizes double before rounding (1587.2 to 1587, 2245.12 to 2245), and the font
    // factor is 2.
    const TPreviewGeometry at200 = PreviewGeometry(4960, 7016, 96, 600, 200);
    EXPECT_EQ(at200.Width, 1587);
    EXPECT_EQ(at200.Height, 2245);
    EXPECT_DOUBLE_EQ(at200.FontFactor, 2.0);
    const TPreviewGeometry at1000 = PreviewGeometry(4960, 7016, 96, 600, 1000);
    EXPECT_EQ(at1000.Width, 7936);
    EXPECT_EQ(at1000.Height, 11226);
    // A printer resolution of 0 or a page width of 0 must throw instead of producing a preview
    // size.
    EXPECT_THROW(PreviewGeometry(4960, 7016, 96, 0, 100), Exception);
    EXPECT_THROW(PreviewGeometry(0, 7016, 96, 600, 100), Exception);
}

} // namespace
} // namespace qn
