/*
 * Checks TModuleMatrix, a grid of UTF-16 module codes, together with the free drawing helpers of
 * BarcodeGeometry. Codes are written with Point2D, lines, rectangles or PutChar, read back with
 * GetPoint2D, and judged dark or light by their parity. ConvertToBW changes the codes, and Backup
 * and Restore bring them back. Paint draws the grid into a TRecordingCanvas using the component's
 * colours, options and angle. The tests read the recorded calls to check module sizes, colours and
 * rotation.
 */
#include <gtest/gtest.h>

#include "platform/RecordingCanvas.h"
#include "qr/BarcodeComponent.h"
#include "qr/BarcodeGeometry.h"
#include "qr/ModuleMatrix.h"

namespace qn {
namespace {

// Keeps only the calls that fill an area, FillRect or Polygon, so text and other calls do not
// shift the module indices.
std::vector<TCanvasCall> FillsOf(const TRecordingCanvas& canvas) {
    std::vector<TCanvasCall> fills;
    for (const TCanvasCall& call : canvas.Calls)
        if (call.Op == TCanvasOp::FillRect || call.Op == TCanvasOp::Polygon)
            fills.push_back(call);
    return fills;
}

TEST(ModuleMatrix, IgnoresWritesOutsideAndReadsThemAsASpace) {
    TModuleMatrix matrix;
    matrix.InitializeWH(3, 2);
    // Each point lies one step outside a side of the 3 by 2 grid, and none of them may change a
    // cell.
    for (auto [x, y] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 2}})
        matrix.Point2D(x, y, u'1');
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(matrix.GetPoint2D(x, y), u'0');
    // Cells start as '0', while a read outside the grid gives a space, which is not dark.
    EXPECT_EQ(matrix.GetPoint2D(-1, 0), u' ');
    EXPECT_EQ(matrix.GetPoint2D(3, 0), u' ');
    EXPECT_FALSE(matrix.IsBlack(3, 0));
}

TEST(ModuleMatrix, ReadsDarknessFromTheCodeParity) {
    TModuleMatrix matrix;
    matrix.InitializeWH(12, 1);
    const std::u16string codes = u"0123456789/ ";
    for (int x = 0; x < 12; ++x)
        matrix.Point2D(x, 0, codes[std::size_t(x)]);
    // dark: odd distance from "0"; a code below "0" is never dark
    const bool black[] = {false, true, false, true, false, true, false, true, false, true, false, false};
    // Trace: '1' is one above '0', which is odd, so it is dark; '8' is eight above, which is even,
    // so it is light. '/' sits just below '0' and stays light.
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(matrix.IsBlack(x, 0), black[x]) << "code " << char(codes[std::size_t(x)]);
    // IsData holds for '0' and '1', and IsFunction holds for '2' but not for '1', so these classes
    // also follow the code.
    EXPECT_TRUE(matrix.IsData(0, 0));
    EXPECT_TRUE(matrix.IsData(1, 0));
    EXPECT_TRUE(matrix.IsFunction(2, 0));
    EXPECT_FALSE(matrix.IsFunction(1, 0));
}

TEST(ModuleMatrix, DrawsLinesAndOutlines) {
    TModuleMatrix matrix;
    matrix.InitializeWH(5, 5);
    matrix.Line2D_H(1, 0, 2, u'3'); // three cells
    // A negative length draws nothing, so (0, 4) keeps its '0'.
    matrix.Line2D_H(0, 4, -1, u'3');
    matrix.Rect2D(2, 2, 2, 2, u'5'); // one cell
    EXPECT_EQ(matrix.GetPoint2D(0, 0), u'0');
    EXPECT_EQ(matrix.GetPoint2D(1, 0), u'3');
    EXPECT_EQ(matrix.GetPoint2D(3, 0), u'3');
    EXPECT_EQ(matrix.GetPoint2D(4, 0), u'0');
    EXPECT_EQ(matrix.GetPoint2D(0, 4), u'0');
    EXPECT_EQ(matrix.GetPoint2D(2, 2), u'5');
    EXPECT_EQ(matrix.GetPoint2D(1, 2), u'0');
    // A rectangle from 0 to 4 draws the whole border with both end coordinates included, as the
    // loop checks on all four sides.
    matrix.Rect2D(0, 0, 4, 4, u'2');
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(matrix.GetPoint2D(k, 0), u'2');
        EXPECT_EQ(matrix.GetPoint2D(4, k), u'2');
        EXPECT_EQ(matrix.GetPoint2D(k, 4), u'2');
        EXPECT_EQ(matrix.GetPoint2D(0, k), u'2');
    }
}

TEST(ModuleMatrix, ConvertsToPlainLightAndDarkAndRestoresABackup) {
    TModuleMatrix matrix;
    matrix.InitializeWH(4, 1);
    matrix.PutChar(u'8');
    matrix.PutChar(u'9');
    matrix.PutChar(u'7');
    matrix.PutChar(u'2');
    matrix.PutChar(u'1'); // past the last cell: ignored
    matrix.Backup();
    // ConvertToBW keeps only parity: '8' and '2' become '0', and '9' and '7' become '1'. Restore
    // then brings back the codes saved by Backup.
    matrix.ConvertToBW();
    EXPECT_EQ(matrix.GetPoint2D(0, 0), u'0');
    EXPECT_EQ(matrix.GetPoint2D(1, 0), u'1');
    EXPECT_EQ(matrix.GetPoint2D(2, 0), u'1');
    EXPECT_EQ(matrix.GetPoint2D(3, 0), u'0');
    matrix.Restore();
    EXPECT_EQ(matrix.GetPoint2D(0, 0), u'8');
    EXPECT_EQ(matrix.GetPoint2D(3, 0), u'2');
}

TEST(ModuleMatrix, ModulesShareEdgesAndEndExactlyAtTheRectangle) {
    TModuleMatrix matrix;
    matrix.InitializeWH(29, 29); // version 3
    TBarcodeComponent barcode;
    TRecordingCanvas canvas;
    matrix.Paint(canvas, {10, 20, 718, 728}, {364, 374}, barcode);
    // Zoom1 over Zoom2 is the module size in pixels, 708 / 29 kept to thousandths. Modules
    // therefore come out 24 or 25 pixels wide, each starting where the one before ended, and the
    // last ends exactly at 718 and 728.
    EXPECT_EQ(matrix.Zoom1(), 24413); // 708 / 29 = 24.413...
    EXPECT_EQ(matrix.Zoom2(), 1000);
    const std::vector<TCanvasCall> fills = FillsOf(canvas);
    ASSERT_EQ(fills.size(), 29u * 29u) << "every module is filled, light ones too";
    // Painted column by column: module (x, y) is call x * 29 + y.
    for (int x = 0; x < 29; ++x) {
        const TRect& module = fills[std::size_t(x * 29)].Rect;
        EXPECT_TRUE(module.Right - module.Left == 24 || module.Right - module.Left == 25) << "column " << x;
        if (x > 0) {
            EXPECT_EQ(module.Left, fills[std::size_t((x - 1) * 29)].Rect.Right) << "column " << x;
        }
    }
    EXPECT_EQ(fills.front().Rect.Left, 10);
    EXPECT_EQ(fills.front().Rect.Top, 20);
    EXPECT_EQ(fills.back().Rect.Right, 718);
    EXPECT_EQ(fills.back().Rect.Bottom, 728);
}

TEST(ModuleMatrix, KeepsModulesSquareInAWideRectangle) {
    TModuleMatrix matrix;
    matrix.InitializeWH(21, 21);
    TBarcodeComponent barcode;
    TRecordingCanvas canvas;
    matrix.Paint(canvas, {0, 0, 300, 105}, {150, 52}, barcode);
    // The module size comes from the smaller side, 105 / 21 = 5, so the 21 modules span 0 to 105
    // starting at the rectangle's left edge.
    EXPECT_EQ(matrix.Zoom1(), 5000); // from the height: 105 / 21
    const std::vector<TCanvasCall> fills = FillsOf(canvas);
    EXPECT_EQ(fills.front().Rect, (TRect{0, 0, 5, 5}));
    EXPECT_EQ(fills.back().Rect, (TRect{100, 100, 105, 105}));
}

TEST(ModuleMatrix, PaintsInTheComponentsColoursAndOptions) {
    TModuleMatrix matrix;
    matrix.InitializeWH(2, 1);
    matrix.Point2D(0, 0, u'3'); // dark; (1, 0) stays light
    const TRect r{0, 0, 20, 10};
    // options, colour of module (0, 0), colour of module (1, 0), number of fills
    const struct {
        TBarcodeOptions options;
        TColor first, second;
        std::size_t fills;
    } cases[] = {
        {{}, 0x112233, 0xAABBCC, 2},
        {{TBarcodeOption::boReflectanceReversal}, 0xAABBCC, 0x112233, 2},
        {{TBarcodeOption::boFlipHorizontal}, 0xAABBCC, 0x112233, 2},
        {{TBarcodeOption::boTransparent}, 0x112233, 0, 1},
    };
    // Reflectance reversal swaps the two colours. A horizontal flip gives the same swapped colours
    // because the two modules trade places. Transparent leaves the light module unfilled, so there
    // is only one fill.
    for (const auto& c : cases) {
        TBarcodeComponent barcode;
        barcode.SetLinesColor(0x112233);
        barcode.SetBackgroundColor(0xAABBCC);
        barcode.SetOptions(c.options);
        TRecordingCanvas canvas;
        // The canvas starts with a clear brush, so a solid brush in the recorded fill shows that
        // Paint set its own. The pen is cleared, so modules get no outline.
        canvas.Brush.Style = TBrushStyle::bsClear;
        matrix.Paint(canvas, r, {10, 5}, barcode);
        const std::vector<TCanvasCall> fills = FillsOf(canvas);
        ASSERT_EQ(fills.size(), c.fills);
        EXPECT_EQ(fills[0].Brush, (TBrush{c.first, TBrushStyle::bsSolid}));
        if (c.fills > 1) {
            EXPECT_EQ(fills[1].Brush.Color, c.second);
        }
        EXPECT_EQ(fills[0].Pen.Style, TPenStyle::psClear);
    }
}

TEST(ModuleMatrix, PaintsNothingIntoARectangleWithoutArea) {
    TModuleMatrix matrix;
    matrix.InitializeWH(21, 21);
    TBarcodeComponent barcode;
    // Zero width, zero height, and a rectangle whose right edge lies left of its left edge all
    // record no call.
    for (const TRect& r : {TRect{0, 0, 0, 100}, TRect{0, 0, 100, 0}, TRect{50, 50, 10, 90}}) {
        TRecordingCanvas canvas;
        matrix.Paint(canvas, r, {0, 0}, barcode);
        EXPECT_TRUE(canvas.Calls.empty());
    }
    // A matrix that was never sized paints nothing either, even into a full rectangle.
    TModuleMatrix empty;
    TRecordingCanvas canvas;
    empty.Paint(canvas, {0, 0, 100, 100}, {50, 50}, barcode);
    EXPECT_TRUE(canvas.Calls.empty());
}

TEST(ModuleMatrix, TurnsModulesAboutTheCentreAndWritesLetters) {
    TModuleMatrix matrix;
    matrix.InitializeWH(2, 1);
    matrix.Point2D(1, 0, u'Q');
    TBarcodeComponent barcode;
    barcode.SetAngle(90);
    TRecordingCanvas canvas;
    matrix.Paint(canvas, {0, 0, 20, 10}, {0, 0}, barcode);
    // Three calls are recorded: the two module fills and one text call. The letter code 'Q' is
    // written into module (1, 0)'s rectangle, which is left unturned.
    ASSERT_EQ(canvas.Calls.size(), 3u);
    EXPECT_EQ(canvas.Calls[0].Op, TCanvasOp::Polygon);
    // (0,0)-(10,10) turned by 90 degrees about the origin
    EXPECT_EQ(canvas.Calls[0].Points, (std::vector<TPoint>{{0, 0}, {0, -10}, {10, -10}, {10, 0}}));
    EXPECT_EQ(canvas.Calls[2].Op, TCanvasOp::TextRect);
    EXPECT_EQ(canvas.Calls[2].Text, u"Q");
    EXPECT_EQ(canvas.Calls[2].Rect, (TRect{10, 0, 20, 10}));
}

TEST(BarcodeGeometry, RotatesPointsCounterClockwiseOnTheScreen) {
    const TPoint o{100, 50};
    // point, angle, result
    const struct {
        TPoint p;
        int angle;
        TPoint expected;
    } cases[] = {
        {{110, 50}, 90, {100, 40}},  {{110, 50}, 180, {90, 50}}, {{110, 50}, 270, {100, 60}},
        {{110, 50}, -90, {100, 60}}, {{113, 57}, 0, {113, 57}},  {{110, 60}, 90, {110, 40}},
    };
    // Rotation is counter-clockwise on a screen whose y grows downward: (110, 50) turned 90
    // degrees about (100, 50) moves up to (100, 40), and -90 lands where 270 does.
    for (const auto& c : cases)
        EXPECT_EQ(RotatePoint(c.p, o, c.angle), c.expected) << "angle " << c.angle;
    EXPECT_EQ(RectCenter({1, 2, 8, 9}), (TPoint{4, 5}));
    // (-9 + 0) / 2 is -4.5, which comes out as -4, rounded toward zero.
    EXPECT_EQ(RectCenter({-9, -9, 0, 0}), (TPoint{-4, -4}));
    EXPECT_EQ(RectWidth({3, 0, 10, 0}), 7);
    EXPECT_EQ(RectHeight({0, 3, 0, 10}), 7);
}

TEST(BarcodeGeometry, RotatedTextChoosesTheBackgroundFromTheBrushColour) {
    TRecordingCanvas canvas;
    canvas.Brush.Color = clNone;
    // The position (10, 0) is turned about the origin to (0, -10). A clNone brush gives a
    // transparent background, and any other colour gives an opaque one.
    RotatedTextOut(canvas, 10, 0, u"a", 90, {0, 0});
    canvas.Brush.Color = clWhite;
    RotatedTextOut(canvas, 10, 0, u"b", 0, {0, 0});
    ASSERT_EQ(canvas.Calls.size(), 2u);
    EXPECT_EQ(canvas.Calls[0].At, (TPoint{0, -10}));
    EXPECT_EQ(canvas.Calls[0].BackgroundMode, TBackgroundMode::bmTransparent);
    EXPECT_EQ(canvas.Calls[1].At, (TPoint{10, 0}));
    EXPECT_EQ(canvas.Calls[1].BackgroundMode, TBackgroundMode::bmOpaque);
}

TEST(BarcodeGeometry, OutlinedRotatedRectangleIsNotFilled) {
    TRecordingCanvas canvas;
    // Passing false outlines the rectangle instead of filling it: clear brush and solid pen. At
    // angle 0 the corners come out clockwise from the top left.
    FillRotatedRect(canvas, {0, 0, 4, 2}, {0, 0}, false, 0);
    ASSERT_EQ(canvas.Calls.size(), 1u);
    EXPECT_EQ(canvas.Calls[0].Brush.Style, TBrushStyle::bsClear);
    EXPECT_EQ(canvas.Calls[0].Pen.Style, TPenStyle::psSolid);
    EXPECT_EQ(canvas.Calls[0].Points, (std::vector<TPoint>{{0, 0}, {4, 0}, {4, 2}, {0, 2}}));
}

} // namespace
} // namespace qn
