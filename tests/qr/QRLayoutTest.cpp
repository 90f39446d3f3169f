/*
 * Checks the module matrix the encoder lays out: its size, alignment positions, format and version
 * bits, the dark module, where data starts, the mask penalty, the automatic mask and a
 * module-for-module match with libqrencode. Symbols come from MakeSymbol and are read either as
 * TModuleMatrix cells or through Picture as '#' and '.'. In the cells these tests check, each role
 * has a pair of codes with the light module even and the dark one odd: '2'/'3' for alignment,
 * '4'/'5' for version, '6'/'7' for format and '8'/'9' for data.
 */
#include <gtest/gtest.h>

#include "QrTestSupport.h"
#include "qr/QRBits.h"
#include "qr/QRCode.h"
#include "qr/QRMaskPenalty.h"
#include "qr/QRTables.h"

namespace qn {
namespace {

using test::MakeSymbol;
using test::Picture;
using test::ReferenceSymbol;

// Prints two pictures side by side where they differ, for a failing comparison.
std::string Difference(const std::vector<std::string>& ours, const std::vector<std::string>& reference) {
    std::string text = "\nours | reference\n";
    for (std::size_t y = 0; y < ours.size() && y < reference.size(); ++y)
        text += ours[y] + (ours[y] == reference[y] ? "   " : " ! ") + reference[y] + "\n";
    return text;
}

TEST(QRLayout, SizesTheSymbolFromItsVersion) {
    // version, size in modules
    for (auto [version, size] : {std::pair{1, 21}, {2, 25}, {7, 45}, {40, 177}}) {
        test::TSymbolSettings settings;
        settings.Version = version;
        const test::TSymbol symbol = MakeSymbol(u"1", settings);
        EXPECT_EQ(symbol.Matrix.NC(), size);
        EXPECT_EQ(symbol.Matrix.NR(), size);
    }
}

TEST(QRLayout, PlacesAlignmentPatternsAwayFromTheFinders) {
    // version, centres (ISO/IEC 18004 annex E)
    const struct {
        int version;
        std::vector<std::pair<int, int>> centres;
    } cases[] = {
        {2, {{18, 18}}},
        {7, {{6, 22}, {22, 6}, {22, 22}, {22, 38}, {38, 22}, {38, 38}}},
    };
    for (const auto& c : cases) {
        test::TSymbolSettings settings;
        settings.Version = c.version;
        const TModuleMatrix matrix = MakeSymbol(u"1", settings).Matrix;
        for (auto [x, y] : c.centres) {
            // The centre is dark, the module to its right is on the light ring, and two above the
            // centre is back on the dark ring.
            EXPECT_EQ(matrix.GetPoint2D(x, y), u'3') << x << "," << y;
            EXPECT_EQ(matrix.GetPoint2D(x + 1, y), u'2') << x << "," << y;
            EXPECT_EQ(matrix.GetPoint2D(x, y - 2), u'3') << x << "," << y;
        }
    }
    // Version 1 has none: its lower right holds data only.
    const TModuleMatrix v1 = MakeSymbol(u"1").Matrix;
    // Columns and rows 9 to 20 miss the finders and timing patterns, so any function module coded
    // below '4' there would be an alignment pattern.
    for (int y = 9; y < 21; ++y)
        for (int x = 9; x < 21; ++x)
            EXPECT_FALSE(v1.IsFunction(x, y) && v1.GetPoint2D(x, y) < u'4') << x << "," << y;
    // Version 40 lists seven coordinates, and patterns go at their pairings.
    EXPECT_EQ(AlignmentPositions(40), (std::array<std::uint8_t, 7>{6, 30, 58, 86, 114, 142, 170}));
}

TEST(QRLayout, WritesTheFormatInformationForLevelAndMask) {
    TBarcodeParams params(nullptr);
    TQRCode encoder(params);
    encoder.FUsedECC = TQrEccLevel::QrEccLevelM;
    encoder.FUsedMask = 0;
    // For 1-M with mask 0 this is 0x5412; with false the result is fifteen zeros.
    EXPECT_EQ(encoder.FormatInfo(true), "101010000010010"); // ISO/IEC 18004 annex C
    EXPECT_EQ(encoder.FormatInfo(false), std::string(15, '0'));
    encoder.FUsedECC = TQrEccLevel::QrEccLevelL;
    EXPECT_EQ(encoder.FormatInfo(true), IntToBin(0x77C4, 15));
    encoder.FUsedMask = -1;
    EXPECT_EQ(encoder.FormatInfo(true), IntToBin(0x77C4, 15)) << "no mask chosen yet reads as mask 0";

    const TModuleMatrix matrix = MakeSymbol(u"1").Matrix; // 1-M, mask 0
    const int size = matrix.NC();
    // Bit i of the masked format value appears as '6' for 0 and '7' for 1; 0x5412 has bit 0 clear,
    // and bits 1 and 14 set.
    EXPECT_EQ(matrix.GetPoint2D(8, 0), u'6');        // bit 0 of 0x5412, first copy
    EXPECT_EQ(matrix.GetPoint2D(size - 1, 8), u'6'); // and second copy
    EXPECT_EQ(matrix.GetPoint2D(8, 1), u'7');        // bit 1
    EXPECT_EQ(matrix.GetPoint2D(0, 8), u'7');        // bit 14
    EXPECT_EQ(matrix.GetPoint2D(8, size - 1), u'7'); // bit 14, second copy
}

TEST(QRLayout, WritesTheVersionInformationFromVersion7) {
    // From version 7 the 18 bits are 0x07C94; below 7 there is no version information.
    EXPECT_EQ(IntToBin(VersionInformation(7), 18), "000111110010010100"); // ISO/IEC 18004 annex D
    EXPECT_EQ(VersionInformation(6), 0u);
    test::TSymbolSettings settings;
    settings.Version = 7;
    const TModuleMatrix matrix = MakeSymbol(u"1", settings).Matrix;
    const int size = matrix.NC();
    for (int i = 0; i < 18; ++i) {
        const char16_t expected = char16_t(u'4' + ((0x07C94 >> i) & 1));
        // Bit i goes at column i/3, row size − 11 + i%3 near the lower left, and at the transposed
        // place near the upper right.
        EXPECT_EQ(matrix.GetPoint2D(i / 3, size - 11 + i % 3), expected) << "bit " << i;
        EXPECT_EQ(matrix.GetPoint2D(size - 11 + i % 3, i / 3), expected) << "bit " << i;
    }
}

TEST(QRLayout, KeepsTheDarkModuleAndStartsDataInTheCorner) {
    for (int version : {1, 6, 7, 21}) {
        test::TSymbolSettings settings;
        settings.Version = version;
        TBarcodeComponent barcode;
        barcode.Params().QRCode().SetVersion(version);
        TQRCode encoder(barcode.Params());
        ASSERT_TRUE(encoder.Encode(u"HELLO"));
        TModuleMatrix matrix;
        encoder.CreateMatrix(matrix);
        const int size = matrix.NC();
        // The dark module sits at column 8, eight modules up from the bottom, for every version
        // tried.
        EXPECT_TRUE(matrix.IsBlack(8, size - 8)) << "version " << version;
        // The first bit sits at the lower-right corner, inverted by mask 0.
        const char16_t corner = matrix.GetPoint2D(size - 1, size - 1);
        // Mask 0 inverts the corner because (x + y) is even there, so a data bit of 1 is stored
        // light as '8'.
        EXPECT_EQ(corner, encoder.EncodedData[0] == '1' ? u'8' : u'9') << "version " << version;
    }
}

TEST(QRLayout, ScoresPenaltiesByTheFourRules) {
    TModuleMatrix light;
    light.InitializeWH(21, 21);
    // runs: 42 lines of 21 light modules, 3 + 16 each; blocks: 20 x 20 of 3;
    // no finder-like pattern; 0 % dark is ten 5 % steps from half.
    EXPECT_EQ(QRMaskPenalty(light), 42 * 19 + 400 * 3 + 100);

    TModuleMatrix chequered;
    chequered.InitializeWH(21, 21);
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 21; ++x)
            chequered.Point2D(x, y, (x + y) % 2 ? u'1' : u'0');
    // The chequer has no run of five, no 2×2 block and no finder-like row, and 220 of its 441
    // modules are dark, which is within 5 % of half.
    EXPECT_EQ(QRMaskPenalty(chequered), 0);

    TModuleMatrix finder = chequered;
    for (int x = 0; x < 11; ++x) // row 0: 1011101 then four light
        finder.Point2D(x, 0, std::u16string_view(u"10111010000")[std::size_t(x)]);
    // The row's four light modules end at a dark chequer module, so no run of five appears.
    EXPECT_EQ(QRMaskPenalty(finder), 40) << "one finder-like pattern, nothing else changed";
}

TEST(QRLayout, AutomaticMaskHasTheLowestPenaltyAndIsNamedInTheFormat) {
    const std::u16string texts[] = {u"1BoatSLRHtKNngkdXEeobR76b53LETtpyT", u"HELLO WORLD",
                                    u"00000000000000000000"};
    for (const std::u16string& text : texts) {
        test::TSymbolSettings automatic;
        automatic.Mask = -1;
        const test::TSymbol chosen = MakeSymbol(text, automatic);
        EXPECT_EQ(test::FormatMask(Picture(chosen.Matrix)), chosen.Mask);
        const int best = QRMaskPenalty(chosen.Matrix);
        // Each of the eight fixed masks is built in turn; its penalty must not be below the
        // automatic choice, and its format must name that mask.
        for (int mask = 0; mask < 8; ++mask) {
            test::TSymbolSettings fixed;
            fixed.Mask = mask;
            const test::TSymbol other = MakeSymbol(text, fixed);
            EXPECT_EQ(test::FormatMask(Picture(other.Matrix)), mask);
            EXPECT_LE(best, QRMaskPenalty(other.Matrix)) << "mask " << mask << " beats mask " << chosen.Mask;
        }
    }
}

TEST(QRLayout, MatchesLibqrencodeWithAnEciHeaderAndInKanji) {
    // A symbol behind an ECI header and one of Kanji, each compared module for
    // module at the mask libqrencode chose. (libqrencode builds no FNC1 symbol.)
    struct TCase {
        std::u16string text;
        TQrMode mode;
        std::string data;
        int eci;
    };
    const TCase cases[] = {
        {u"ECI 26 TEXT", TQrMode::QrAlphanumeric, "ECI 26 TEXT", 26},
        {u"\x935f\xe4aa", TQrMode::QrKanji, "\x93\x5f\xe4\xaa", -1},
    };
    for (const TCase& c : cases) {
        // Version 0 lets libqrencode pick the smallest version. An eci of -1 gives no ECI header.
        const test::TReferenceSymbol reference =
            ReferenceSymbol(c.mode, TQrEccLevel::QrEccLevelM, c.data, 0, c.eci);
        ASSERT_GT(reference.Version, 0) << c.data;
        TBarcodeComponent barcode;
        barcode.Params().SetECI(c.eci);
        barcode.Params().QRCode().SetMode(c.mode);
        // The mask is copied from the reference's format bits, so only the placement of data can
        // differ.
        barcode.Params().QRCode().SetMask(test::FormatMask(reference.Picture));
        const test::TSymbol symbol = MakeSymbol(barcode, c.text);
        EXPECT_EQ(symbol.Version, reference.Version);
        const std::vector<std::string> ours = Picture(symbol.Matrix);
        EXPECT_EQ(ours, reference.Picture) << Difference(ours, reference.Picture);
    }
}

} // namespace
} // namespace qn
