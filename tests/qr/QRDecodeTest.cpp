#include <gtest/gtest.h>

#include <random>

#include "QrTestSupport.h"
#include "qr/EBarcodeException.h"
#include "qr/QRCode.h"
#include "qr/QRTables.h"

namespace qn {
namespace {

using test::MakeSymbol;
using test::ZbarDecode;

// The most characters of mode that version holds at level, from the bit
// lengths of ISO/IEC 18004 7.4: 4 mode bits, the count, then 10 bits per three
// digits (4 and 7 for one or two left over), 11 bits per two alphanumeric
// characters (6 for one left over), 8 bits per byte.
int Capacity(int version, TQrEccLevel level, TQrMode mode) {
    const int bits =
        GetDataCodeWords(version, false, level) * 8 - 4 - TQRCode::CountBits(false, mode, version);
    switch (mode) {
    case TQrMode::QrNumeric:
        return bits / 10 * 3 + (bits % 10 >= 7 ? 2 : bits % 10 >= 4 ? 1 : 0);
    case TQrMode::QrAlphanumeric:
        return bits / 11 * 2 + (bits % 11 >= 6 ? 1 : 0);
    default:
        return bits / 8;
    }
}

// n characters that need mode and nothing less, drawn from a fixed seed.
std::u16string TextOf(TQrMode mode, int n, unsigned seed) {
    static const std::u16string digits = u"0123456789";
    static const std::u16string alphanumeric = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
    static const std::u16string printable =
        u" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";
    const std::u16string& set = mode == TQrMode::QrNumeric        ? digits
                                : mode == TQrMode::QrAlphanumeric ? alphanumeric
                                                                  : printable;
    std::mt19937 random(seed);
    std::u16string text;
    for (int i = 0; i < n; ++i)
        text += set[random() % set.size()];
    if (mode == TQrMode::QrAlphanumeric)
        text[0] = u'Q'; // so that the text is not numeric
    if (mode == TQrMode::QrBytes)
        text[0] = u'q';
    return text;
}

std::string Describe(int version, TQrEccLevel level, TQrMode mode, int mask) {
    return "version " + std::to_string(version) + " level " + std::to_string(int(level)) + " mode " +
           std::to_string(int(mode)) + " mask " + std::to_string(mask);
}

// One decoding of a symbol that zbar must read as exactly the text's bytes.
void ExpectDecodes(const QImage& image, const std::u16string& text, const std::string& what) {
    const std::vector<std::string> decoded = ZbarDecode(image);
    ASSERT_EQ(decoded.size(), 1u) << what << ": zbar found " << decoded.size() << " symbols";
    EXPECT_EQ(decoded[0], test::Latin1(text)) << what;
}

TEST(QRCapacity, MatchesTheStandardsTable) {
    using L = TQrEccLevel;
    using M = TQrMode;
    // version, level, mode, characters (ISO/IEC 18004 table 7)
    const struct {
        int version;
        TQrEccLevel level;
        TQrMode mode;
        int characters;
    } cases[] = {
        {1, L::QrEccLevelL, M::QrNumeric, 41},      {1, L::QrEccLevelH, M::QrBytes, 7},
        {1, L::QrEccLevelM, M::QrAlphanumeric, 20}, {2, L::QrEccLevelM, M::QrBytes, 26},
        {40, L::QrEccLevelL, M::QrNumeric, 7089},   {40, L::QrEccLevelH, M::QrAlphanumeric, 1852},
        {40, L::QrEccLevelM, M::QrBytes, 2331},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Capacity(c.version, c.level, c.mode), c.characters)
            << Describe(c.version, c.level, c.mode, 0);
}

// Every version at one level and mode: the fullest text of the version is put
// in that version, zbar reads it back at mask 0 and at the automatic mask, and
// libqrencode chooses the same version and builds the same symbol at its mask.
class QREveryVersion : public testing::TestWithParam<std::tuple<TQrEccLevel, TQrMode>> {};

TEST_P(QREveryVersion, DecodesAndMatchesLibqrencode) {
    const auto [level, mode] = GetParam();
    for (int version = 1; version <= 40; ++version) {
        const std::u16string text = TextOf(mode, Capacity(version, level, mode), unsigned(version));
        for (int mask : {0, -1}) {
            test::TSymbolSettings settings;
            settings.Level = level;
            settings.Mask = mask;
            test::TSymbol symbol = MakeSymbol(text, settings);
            ASSERT_EQ(symbol.Version, version) << Describe(version, level, mode, mask);
            ASSERT_EQ(symbol.Mode, mode) << Describe(version, level, mode, mask);
            ExpectDecodes(test::RenderSymbol(symbol.Matrix, 2), text, Describe(version, level, mode, mask));
        }
        const test::TReferenceSymbol reference = test::ReferenceSymbol(mode, level, test::Latin1(text));
        ASSERT_EQ(reference.Version, version) << Describe(version, level, mode, -1);
        test::TSymbolSettings settings;
        settings.Level = level;
        settings.Mode = mode;
        settings.Mask = test::FormatMask(reference.Picture);
        const test::TSymbol symbol = MakeSymbol(text, settings);
        EXPECT_EQ(test::Picture(symbol.Matrix), reference.Picture)
            << Describe(version, level, mode, settings.Mask);
    }
}

std::string SweepName(const testing::TestParamInfo<std::tuple<TQrEccLevel, TQrMode>>& info) {
    static const char* const levels[] = {"L", "M", "Q", "H"};
    static const char* const modes[] = {"", "Numeric", "Alphanumeric", "Bytes"};
    return std::string(levels[int(std::get<0>(info.param))]) + modes[int(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Levels, QREveryVersion,
                         testing::Combine(testing::Values(TQrEccLevel::QrEccLevelL, TQrEccLevel::QrEccLevelM,
                                                          TQrEccLevel::QrEccLevelQ, TQrEccLevel::QrEccLevelH),
                                          testing::Values(TQrMode::QrNumeric, TQrMode::QrAlphanumeric,
                                                          TQrMode::QrBytes)),
                         SweepName);

TEST(QRWalletSymbols, DecodeInScreenAndPrinterSquares) {
    // Base58 texts of a wallet: a 34-character address, a 52-character private
    // key and a 79-character address.
    const struct {
        std::u16string text;
        int version;
    } cases[] = {
        {u"1BoatSLRHtKNngkdXEeobR76b53LETtpyT", 3},
        {u"KwDiBf89QgGbjEhKnhXJuH7LrciVrZi3qYjgd9M7rFU73sVHnoWn", 4},
        {u"XgHpPsmvpia2vWrGi4zB8QXxGRb7dG1oETJCxrRBqt59ggV991x1ErEBxBKMDbykhECmDzRL2QTBAH5", 5},
    };
    for (const auto& c : cases) {
        test::TSymbol symbol = MakeSymbol(c.text);
        EXPECT_EQ(symbol.Version, c.version) << test::Latin1(c.text);
        EXPECT_EQ(symbol.Mode, TQrMode::QrBytes);
        for (int square : {113, 709}) {
            const QImage image = test::RenderSymbol(symbol.Matrix, square, 40, square + 80);
            ExpectDecodes(image, c.text, test::Latin1(c.text) + " in " + std::to_string(square) + " pixels");
        }
    }
}

TEST(QRWalletSymbols, AddressFillsTheEvenPartOfA113PixelSquare) {
    test::TSymbol symbol = MakeSymbol(u"1BoatSLRHtKNngkdXEeobR76b53LETtpyT");
    const QImage image = test::RenderSymbol(symbol.Matrix, 113, 0, 113);
    EXPECT_EQ(symbol.Matrix.Zoom1(), 3862); // 112 / 29 modules
    EXPECT_EQ(symbol.Matrix.DrawingRect(), (TRect{0, 0, 112, 112}));
    // The finder's dark corner starts at the square's corner; the last column
    // and row of the square are background.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(111, 0), QColor(Qt::black));
    for (int k = 0; k < 113; ++k) {
        EXPECT_EQ(image.pixelColor(112, k), QColor(Qt::white)) << k;
        EXPECT_EQ(image.pixelColor(k, 112), QColor(Qt::white)) << k;
    }
}

TEST(QRCapacity, FullestVersion40TextDecodesAndOneByteMoreIsRefused) {
    const std::u16string fullest = TextOf(TQrMode::QrBytes, 2331, 2331);
    test::TSymbol symbol = MakeSymbol(fullest);
    EXPECT_EQ(symbol.Version, 40);
    ExpectDecodes(test::RenderSymbol(symbol.Matrix, 3), fullest, "2331 bytes at 40-M");

    TBarcodeComponent barcode;
    TQRCode encoder(barcode.Params());
    try {
        encoder.Encode(fullest + u"x");
        FAIL() << "2332 bytes were encoded";
    } catch (const EBarcodeException& e) {
        EXPECT_STREQ(e.what(), "Max.codeword capacity ( 2334 codewords) overcome.");
    }
    EXPECT_EQ(barcode.ErrorInfo().Code(), TEBarcodeExceptionCode::erOutOfMaxCapacity);
    EXPECT_EQ(barcode.ErrorInfo().Idx(), 2334);
}

TEST(QRSymbols, CarryLatin1BytesAndHeadersThroughToTheReader) {
    // Characters 128 to 255 travel as their own byte.
    const std::u16string latin1 = u"Gr\u00fc\u00dfe \u00e9\u00e8\u00ff\u0080";
    test::TSymbol symbol = MakeSymbol(latin1);
    ExpectDecodes(test::RenderSymbol(symbol.Matrix, 4), latin1, "Latin-1 bytes");

    TBarcodeComponent withEci;
    withEci.Params().SetECI(26);
    test::TSymbol eci = MakeSymbol(withEci, u"ECI 26");
    ExpectDecodes(test::RenderSymbol(eci.Matrix, 4), u"ECI 26", "behind an ECI header");
}

} // namespace
} // namespace qn
