#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPrinter>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "page/PreviewGeometry.h"
#include "page/WalletPage.h"
#include "platform/Utf.h"
#include "platform/qt/PageImage.h"
#include "platform/qt/QtCanvas.h"
#include "qr/BarcodeComponent.h"
#include "tests/wallet/ExampleWallets.h"
#include "wallet/Base58.h"
#include "wallet/CoinTable.h"

// Whether every text of the page stays left of the frames' right line and
// inside the printable area, measured with the metrics of the font the system
// actually resolves: on A4 and Letter printed at 96 and 1200 dpi and in the
// preview at zoom 30, 100 and 200, for the page's Tahoma (the Tahoma-metric face
// the program registers) and for DejaVu Sans (what Debian substitutes for a
// Tahoma it does not have, and wider).

namespace qn {
namespace {

constexpr int RandomStringsPerFormat = 20000;
// The first strings of every format are measured by the canvas too.
constexpr int CheckedSums = 1000;

// A canvas that measures with a real Qt canvas and records the texts and
// frames the page writes; it paints nothing.
class TMeasuringCanvas : public TCanvas {
  public:
    struct TText {
        int x = 0;
        int y = 0;
        std::u16string text;
        TFont font;
    };
    struct TFrame {
        TRect rect;
        int pen = 0;
    };

    explicit TMeasuringCanvas(TQtCanvas& real) : FReal(real) {}

    std::vector<TText> Texts;
    std::vector<TFrame> Frames;

    int PixelsPerInch() const override { return FReal.PixelsPerInch(); }
    void FillRect(const TRect&) override {}
    void Rectangle(const TRect& r) override { Frames.push_back({r, Pen.Width}); }
    void Polygon(std::span<const TPoint>) override {}
    void TextOut(int x, int y, std::u16string_view text) override {
        Texts.push_back({x, y, std::u16string(text), Font});
    }
    void TextRect(const TRect&, int, int, std::u16string_view) override {}
    int TextWidth(std::u16string_view text) override { return Measure().TextWidth(text); }
    int TextHeight(std::u16string_view text) override { return Measure().TextHeight(text); }
    int WidthIn(const TFont& font, std::u16string_view text) {
        FReal.Font = font;
        return FReal.TextWidth(text);
    }
    int HeightIn(const TFont& font) {
        FReal.Font = font;
        return FReal.TextHeight(u" ");
    }
    QFont QtFontOf(const TFont& font) {
        FReal.Font = font;
        return FReal.CurrentFont();
    }

  protected:
    void DrawLine(TPoint, TPoint) override {}

  private:
    TQtCanvas& Measure() {
        FReal.Font = Font;
        return FReal;
    }
    TQtCanvas& FReal;
};

// One surface the page is drawn on: printed (zoom 0) at dpi, or the preview
// at zoom per cent on a 96 dpi screen of the page of a 1200 dpi printer.
struct TSurface {
    const char* name;
    QPageSize::PageSizeId paper;
    int dpi;
    int zoom;
};

struct TFitCase {
    TSurface surface;
    const char* face;
};

// How a failure names its case.
void PrintTo(const TFitCase& c, std::ostream* out) {
    *out << c.surface.name << ", " << c.face;
}

std::string CaseName(const testing::TestParamInfo<TFitCase>& info) {
    std::string face = info.param.face;
    face.erase(std::remove(face.begin(), face.end(), ' '), face.end());
    return std::string(info.param.surface.name) + "_" + face;
}

// The wallet strings of one format: Base58 of the payload the program encodes,
// with random bytes where the program puts hashes, keys and checksums. A
// private key's first byte is below 0x80, as generation keeps it.
enum class TFormat { Address, Key };

std::string RandomString(int coin, TFormat format, std::mt19937& random) {
    auto bytes = [&random](TBytes& out, int count) {
        for (int i = 0; i < count; ++i)
            out.push_back(std::uint8_t(random()));
    };
    TBytes payload;
    if (format == TFormat::Address) {
        payload.push_back(Coin(coin).versionByte);
        bytes(payload, 20);
        if (Coin(coin).carriesSecondKey) {
            payload.push_back(std::uint8_t(2 + random() % 2));
            bytes(payload, 32);
        }
    } else {
        payload.push_back(Coin(coin).keyPrefix);
        payload.push_back(std::uint8_t(1 + random() % 0x7F));
        bytes(payload, 31);
        payload.push_back(0x01);
    }
    bytes(payload, 4);
    return TBase58::Bitcoin()->Encode(payload);
}

// Strings of one format made fast: the first character and the length of an
// actual encoding of a random payload (one of 256 made at the start), the
// other characters drawn uniformly from the Base58 alphabet.
class TFormatStrings {
  public:
    TFormatStrings(int coin, TFormat format, std::mt19937& random) : FRandom(random) {
        for (int i = 0; i < 256; ++i)
            FShapes.push_back(RandomString(coin, format, random));
    }
    std::u16string Next() {
        static const std::string alphabet = "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";
        const std::string& shape = FShapes[FRandom() % FShapes.size()];
        std::u16string text(shape.size(), u'1');
        text[0] = char16_t(shape[0]);
        for (std::size_t i = 1; i < text.size(); ++i)
            text[i] = char16_t(alphabet[FRandom() % alphabet.size()]);
        return text;
    }

  private:
    std::mt19937& FRandom;
    std::vector<std::string> FShapes;
};

// Widths from the characters' own advances: with no shaping and no kerning
// the canvas measures a text as the rounded sum of its characters' advances
// (the sweep below checks that on its first strings of every format before it
// relies on it).
class TAdvances {
  public:
    TAdvances(TMeasuringCanvas& canvas, QPaintDevice& device, TFont font)
        : FCanvas(canvas), FDevice(device), FFont(font) {}
    int Width(std::u16string_view text, int size) {
        const std::array<double, 128>& advances = AtSize(size);
        double width = 0;
        for (char16_t c : text)
            width += advances[c & 0x7F];
        return qRound(width);
    }

  private:
    const std::array<double, 128>& AtSize(int size) {
        auto found = FTables.find(size);
        if (found != FTables.end())
            return found->second;
        TFont font = FFont;
        font.Size = size;
        const QFontMetricsF metrics(FCanvas.QtFontOf(font), &FDevice);
        std::array<double, 128> advances{};
        for (char16_t c = 32; c < 128; ++c)
            advances[c] = metrics.horizontalAdvance(QChar(c));
        return FTables.emplace(size, advances).first->second;
    }
    TMeasuringCanvas& FCanvas;
    QPaintDevice& FDevice;
    TFont FFont;
    std::map<int, std::array<double, 128>> FTables;
};

// The same format with every character after the first replaced by the
// widest character of the Base58 alphabet in font.
std::string WidestString(const std::string& sample, TMeasuringCanvas& canvas, const TFont& font) {
    const std::string alphabet = "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";
    char widest = alphabet[0];
    for (char c : alphabet)
        if (canvas.WidthIn(font, std::u16string(20, char16_t(c))) >
            canvas.WidthIn(font, std::u16string(20, char16_t(widest))))
            widest = c;
    return sample.substr(0, 1) + std::string(sample.size() - 1, widest);
}

class PageFitTest : public testing::TestWithParam<TFitCase> {
  protected:
    PageFitTest() {
        barcode.SetBarcodeSymbology(TBarcodeSymbology::bcQRCode);
        const char* face = GetParam().face;
        fonts = {TFont{face, 14, clBlack, true}, TFont{face, 9, clBlack, true},
                 TFont{face, 12, clBlack, true}, TFont{face, 8, clBlack, false}};
        const TSurface& surface = GetParam().surface;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder.filePath("page.pdf"));
        printer.setPageSize(QPageSize(surface.paper));
        printer.setResolution(surface.zoom == 0 ? surface.dpi : 1200);
        if (surface.zoom == 0) {
            // Measured on the printer itself, as the printed page is.
            real = std::make_unique<TQtCanvas>(printer);
            w = printer.width();
            h = printer.height();
            zoom = double(surface.dpi / static_cast<long double>(MillimetresPerInch));
            zoom2 = 1;
        } else {
            image = NewPageImage(QSize(1, 1), 96);
            real = std::make_unique<TQtCanvas>(image);
            const TPreviewGeometry page =
                PreviewGeometry(printer.width(), printer.height(), 96, 1200, surface.zoom);
            w = page.Width;
            h = page.Height;
            zoom = page.Zoom;
            zoom2 = page.FontFactor;
        }
        canvas = std::make_unique<TMeasuringCanvas>(*real);
    }

    TMeasuringCanvas& Page(const TWallet& wallet) {
        canvas->Texts.clear();
        canvas->Frames.clear();
        TWalletPage(wallet, u"Paper wallet", barcode, fonts).Draw(*canvas, zoom, zoom2, w, h);
        return *canvas;
    }

    // Every text ends left of the frames' right line (its inner edge) and
    // above the printable area's bottom; every frame lies inside the area.
    void ExpectInside(const TWallet& wallet, const std::string& what) {
        TMeasuringCanvas& page = Page(wallet);
        ASSERT_FALSE(page.Frames.empty());
        const TMeasuringCanvas::TFrame frame = page.Frames.front();
        const int rightLine = frame.rect.Right - frame.pen;
        for (const auto& f : page.Frames) {
            EXPECT_EQ(f.rect.Right, frame.rect.Right) << what;
            EXPECT_GE(f.rect.Left, 0) << what;
            EXPECT_GE(f.rect.Top, 0) << what;
            EXPECT_LE(f.rect.Right, w) << what;
            EXPECT_LE(f.rect.Bottom, h) << what;
        }
        for (const auto& text : page.Texts) {
            const int right = text.x + page.WidthIn(text.font, text.text);
            EXPECT_LE(right, rightLine)
                << what << ": \"" << Utf16ToUtf8(text.text) << "\" at " << text.font.Size << " pt ends at "
                << right << ", the frame line at " << rightLine;
            EXPECT_LE(text.y + page.HeightIn(text.font), h)
                << what << ": \"" << Utf16ToUtf8(text.text) << "\" runs below the printable area";
        }
    }

    // The devices outlive the canvases drawing on them.
    QTemporaryDir folder;
    QPrinter printer{QPrinter::HighResolution};
    QImage image;
    std::unique_ptr<TQtCanvas> real;
    std::unique_ptr<TMeasuringCanvas> canvas;
    TBarcodeComponent barcode;
    TPageFonts fonts;
    int w = 0;
    int h = 0;
    double zoom = 0;
    double zoom2 = 0;
};

// Each coin's page with its example wallet, and with the widest strings of
// its formats (which only fit written smaller).
TEST_P(PageFitTest, EveryTextOfEachCoinsPageIsInsideItsFrameAndThePrintableArea) {
    std::cout << "resolved face for \"" << GetParam().face
              << "\": " << QFontInfo(QFont(GetParam().face)).family().toStdString() << "\n";
    for (int coin = 0; coin < CoinCount; ++coin) {
        const TWallet& example = test::ExampleWallets[coin];
        ExpectInside(example, "coin " + std::to_string(coin));
        const TFont stringFont = Page(example).Texts.at(3).font; // the address, at its size
        TWallet widest = example;
        widest.address = WidestString(example.address, *canvas, stringFont);
        widest.key1 = WidestString(example.key1, *canvas, stringFont);
        if (!example.key2.empty())
            widest.key2 = WidestString(example.key2, *canvas, stringFont);
        ExpectInside(widest, "widest strings of coin " + std::to_string(coin));
    }
}

// Random strings of every format, each measured as the page writes it: at the
// wallet strings' size where it fits in the room the frames leave, else at the
// largest smaller size that fits, and never at a size where it would not.
TEST_P(PageFitTest, RandomWalletStringsAreWrittenAtTheLargestSizeThatFits) {
    std::mt19937 random(19);
    QPaintDevice& device = GetParam().surface.zoom == 0 ? static_cast<QPaintDevice&>(printer) : image;
    int shrunk = 0;
    int strings = 0;
    int baseSize = 0;
    for (int coin = 0; coin < CoinCount; ++coin) {
        // The room and size of the wallet strings on this coin's page, taken
        // from a page whose strings are one character and so always fit.
        const TMeasuringCanvas& page = Page(TWallet{coin, "1", "K", Coin(coin).carriesSecondKey ? "K" : ""});
        const auto& address = page.Texts.at(3);
        ASSERT_EQ(address.text, u"1");
        const int room = page.Frames.front().rect.Right - page.Frames.front().pen - address.x;
        const TFont base = address.font;
        baseSize = base.Size;
        TAdvances advances(*canvas, device, base);
        // Coins 0 and 2 share the key prefix: their keys are one format.
        std::vector<TFormat> formats = {TFormat::Address};
        if (coin != 2)
            formats.push_back(TFormat::Key);
        for (TFormat format : formats) {
            TFormatStrings texts(coin, format, random);
            for (int i = 0; i < RandomStringsPerFormat; ++i) {
                const std::u16string text = texts.Next();
                if (i < CheckedSums) {
                    ASSERT_EQ(advances.Width(text, base.Size), canvas->WidthIn(base, text))
                        << Utf16ToUtf8(text);
                }
                ++strings;
                if (advances.Width(text, base.Size) <= room)
                    continue; // written at the wallet strings' own size
                ++shrunk;
                canvas->Font = base;
                const int size = FittingPointSize(*canvas, text, room);
                EXPECT_EQ(canvas->Font, base) << "the canvas font was left changed";
                ASSERT_LT(size, base.Size) << Utf16ToUtf8(text);
                ASSERT_LE(advances.Width(text, size), room) << Utf16ToUtf8(text) << " at " << size << " pt";
                ASSERT_LE(canvas->WidthIn(TFont{base.Name, size, base.Color, base.Bold}, text), room);
                if (size > 1) {
                    ASSERT_GT(advances.Width(text, size + 1), room)
                        << Utf16ToUtf8(text) << " would fit at " << size + 1 << " pt";
                }
            }
        }
        canvas->Font = base;
        EXPECT_EQ(FittingPointSize(*canvas, u"1", room), base.Size) << "a string that fits keeps its size";
    }
    std::cout << strings << " strings, " << shrunk << " of them written smaller than " << baseSize << " pt\n";
}

constexpr TSurface Surfaces[] = {
    {"PrintedA4At96Dpi", QPageSize::A4, 96, 0},     {"PrintedLetterAt96Dpi", QPageSize::Letter, 96, 0},
    {"PrintedA4At1200Dpi", QPageSize::A4, 1200, 0}, {"PrintedLetterAt1200Dpi", QPageSize::Letter, 1200, 0},
    {"PreviewA4AtZoom30", QPageSize::A4, 96, 30},   {"PreviewLetterAtZoom30", QPageSize::Letter, 96, 30},
    {"PreviewA4AtZoom100", QPageSize::A4, 96, 100}, {"PreviewLetterAtZoom100", QPageSize::Letter, 96, 100},
    {"PreviewA4AtZoom200", QPageSize::A4, 96, 200}, {"PreviewLetterAtZoom200", QPageSize::Letter, 96, 200},
};

std::vector<TFitCase> FitCases() {
    std::vector<TFitCase> cases;
    for (const char* face : {"Tahoma", "DejaVu Sans"})
        for (const TSurface& surface : Surfaces)
            cases.push_back({surface, face});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Surfaces, PageFitTest, testing::ValuesIn(FitCases()), CaseName);

} // namespace
} // namespace qn
