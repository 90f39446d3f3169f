/*
 * Checks the recording canvas: colours packed with red in the low byte, font pixel sizes from
 * points and resolution, lines drawn from the pen position, each call recorded with the tools as
 * they stood at that moment, and TCanvasRecall restoring brush, pen and font when its scope ends.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/CanvasRecall.h"
#include "platform/RecordingCanvas.h"

namespace qn {
namespace {

TEST(Canvas, KeepsColoursInGdiByteOrder) {
    // Red sits in the low byte and blue in the third, so clRed has red 255 and blue 0, and
    // 0x123456 has blue 0x12.
    EXPECT_EQ(RedOf(clRed), 255);
    EXPECT_EQ(BlueOf(clRed), 0);
    EXPECT_EQ(GreenOf(0xC0DCC0), 0xDC);
    EXPECT_EQ(BlueOf(0x123456), 0x12);
}

TEST(Canvas, SizesFontsFromPointsAtTheDeviceResolution) {
    // points, pixels per inch, pixels (size * dpi / 72, rounded half away from zero)
    const struct {
        int points, dpi, pixels;
    } cases[] = {{8, 96, 11}, {9, 96, 12}, {12, 96, 16}, {14, 96, 19}, {9, 600, 75}, {7, 96, 9}};
    for (const auto& c : cases) {
        TRecordingCanvas canvas(c.dpi);
        canvas.Font.Size = c.points;
        EXPECT_EQ(canvas.FontPixelSize(), c.pixels) << c.points << " pt at " << c.dpi << " dpi";
    }
}

TEST(Canvas, LineToDrawsFromThePenPositionAndMovesIt) {
    TRecordingCanvas canvas;
    canvas.MoveTo(1, 2);
    canvas.LineTo(10, 20);
    canvas.LineTo(0, 5);
    ASSERT_EQ(canvas.Calls.size(), 2u);
    EXPECT_EQ(canvas.Calls[0].Points, (std::vector<TPoint>{{1, 2}, {10, 20}}));
    // The second line starts where the first one ended, not at the MoveTo point.
    EXPECT_EQ(canvas.Calls[1].Points, (std::vector<TPoint>{{10, 20}, {0, 5}}));
    EXPECT_EQ(canvas.PenPos(), (TPoint{0, 5}));
}

TEST(Canvas, RecordsEachCallWithTheToolsInForce) {
    TRecordingCanvas canvas;
    canvas.Brush.Color = clRed;
    canvas.FillRect({1, 2, 3, 4});
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.Font.Bold = true;
    canvas.SetBackgroundMode(TBackgroundMode::bmTransparent);
    canvas.TextOut(5, 6, u"M");
    ASSERT_EQ(canvas.Calls.size(), 2u);
    EXPECT_EQ(canvas.Calls[0].Rect, (TRect{1, 2, 3, 4}));
    // The brush is kept as it stood at FillRect, so turning it to bsClear afterwards leaves this
    // record solid red.
    EXPECT_EQ(canvas.Calls[0].Brush, (TBrush{clRed, TBrushStyle::bsSolid}));
    EXPECT_EQ(canvas.Calls[1].At, (TPoint{5, 6}));
    EXPECT_EQ(canvas.Calls[1].Text, u"M");
    EXPECT_TRUE(canvas.Calls[1].Font.Bold);
    EXPECT_EQ(canvas.Calls[1].BackgroundMode, TBackgroundMode::bmTransparent);
}

TEST(CanvasRecall, WritesBrushFontAndPenBackAlsoWhenAnExceptionPasses) {
    TRecordingCanvas canvas;
    canvas.Brush = {0x112233, TBrushStyle::bsSolid};
    canvas.Pen = {0x445566, 3, TPenStyle::psSolid};
    canvas.Font.Name = "Before";
    const TBrush brush = canvas.Brush;
    const TPen pen = canvas.Pen;
    const TFont font = canvas.Font;
    try {
        // The recall's destructor runs as the exception leaves the try block, so the values it
        // saved here come back.
        TCanvasRecall recall(canvas);
        canvas.Brush = {clRed, TBrushStyle::bsDiagCross};
        canvas.Pen = {clYellow, 1, TPenStyle::psClear};
        canvas.Font.Name = "After";
        canvas.Font.Angle = 90;
        throw std::runtime_error("drawing failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(canvas.Brush, brush);
    EXPECT_EQ(canvas.Pen, pen);
    EXPECT_EQ(canvas.Font, font);
}

} // namespace
} // namespace qn
