/*
 * Tests that TQtCanvas, drawing on a QImage or a QPrinter, fills half-open rectangles, outlines
 * inside them, ends lines before their end point, places, turns and clips text, and measures at
 * the device's resolution. Each test draws inside an inner block, so the canvas is out of scope
 * before the image is inspected. WhiteImage, IsColour and InkBounds turn the drawn pixels into
 * colours and ink rectangles to compare. The last test lays text out with QTextLayout to check
 * that WithoutShaping turns off ligatures and kerning.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextLayout>

#include "platform/qt/QtCanvas.h"

namespace qn {
namespace {

QImage WhiteImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

bool IsColour(const QImage& image, int x, int y, QColor colour) {
    return image.pixelColor(x, y) == colour;
}

// The smallest rectangle holding every pixel that is not white; empty if none.
TRect InkBounds(const QImage& image) {
    // Left and Top start at the image size and Right and Bottom at 0, so a blank 10×10 image gives
    // the inverted {10, 10, 0, 0}, which matches no real ink rectangle.
    TRect bounds{image.width(), image.height(), 0, 0};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != QColor(Qt::white)) {
                bounds.Left = std::min(bounds.Left, x);
                bounds.Top = std::min(bounds.Top, y);
                // Adding 1 makes Right and Bottom exclusive: a single ink pixel at (4, 6) gives
                // {4, 6, 5, 7}, the same convention as the rectangles passed to FillRect.
                bounds.Right = std::max(bounds.Right, x + 1);
                bounds.Bottom = std::max(bounds.Bottom, y + 1);
            }
    return bounds;
}

TEST(QtCanvas, FillRectCoversLeftTopAndExcludesRightBottom) {
    QImage image = WhiteImage(10, 10);
    {
        TQtCanvas canvas(image);
        canvas.Brush.Color = 0x0000FF; // red in GDI's byte order
        canvas.FillRect({2, 3, 5, 7});
        canvas.FillRect({8, 8, 8, 9}); // zero wide: nothing
    }
    // Ink covers exactly columns 2 to 4 and rows 3 to 6, which also shows that the zero-wide fill
    // left no pixel.
    EXPECT_EQ(InkBounds(image), (TRect{2, 3, 5, 7}));
    EXPECT_TRUE(IsColour(image, 2, 3, QColor(255, 0, 0)));
    EXPECT_TRUE(IsColour(image, 4, 6, QColor(255, 0, 0)));
}

TEST(QtCanvas, NeighbouringRectanglesShareTheirEdgeWithoutGapOrOverlap) {
    QImage image = WhiteImage(10, 4);
    {
        TQtCanvas canvas(image);
        canvas.Brush.Color = clBlack;
        canvas.FillRect({0, 0, 3, 4});
        canvas.Brush.Color = clRed;
        canvas.FillRect({3, 0, 7, 4});
    }
    EXPECT_TRUE(IsColour(image, 2, 1, Qt::black));
    // Column 3 is red because the black fill stops before its Right of 3 and the red fill starts
    // there, so neither a gap nor an overlap appears.
    EXPECT_TRUE(IsColour(image, 3, 1, QColor(255, 0, 0)));
    EXPECT_TRUE(IsColour(image, 6, 1, QColor(255, 0, 0)));
    // Column 7 stays white because Right is excluded from the red fill.
    EXPECT_TRUE(IsColour(image, 7, 1, Qt::white));
}

TEST(QtCanvas, RectangleOutlinesTheOutermostPixelsAndFillsInside) {
    QImage image = WhiteImage(12, 12);
    {
        TQtCanvas canvas(image);
        canvas.Brush.Color = 0x00FF00;
        canvas.Pen.Color = clBlack;
        canvas.Rectangle({2, 2, 8, 9});
    }
    // The frame's outer pixels are columns 2 and 7 and rows 2 and 8, so the outline stays inside
    // the same half-open rectangle that a fill would cover.
    EXPECT_EQ(InkBounds(image), (TRect{2, 2, 8, 9}));
    EXPECT_TRUE(IsColour(image, 2, 5, Qt::black));
    EXPECT_TRUE(IsColour(image, 7, 5, Qt::black));
    EXPECT_TRUE(IsColour(image, 4, 8, Qt::black));
    EXPECT_TRUE(IsColour(image, 4, 4, QColor(0, 255, 0)));
}

TEST(QtCanvas, ClearBrushDrawsOnlyTheFrame) {
    QImage image = WhiteImage(12, 12);
    {
        TQtCanvas canvas(image);
        canvas.Brush.Style = TBrushStyle::bsClear;
        canvas.Rectangle({1, 1, 11, 11});
    }
    // The pen colour is never set here, so black is the colour the canvas is constructed with.
    EXPECT_TRUE(IsColour(image, 1, 1, Qt::black));
    EXPECT_TRUE(IsColour(image, 5, 5, Qt::white));
}

TEST(QtCanvas, PolygonWithoutPenFillsLikeARectangle) {
    QImage image = WhiteImage(12, 12);
    {
        TQtCanvas canvas(image);
        canvas.Brush.Color = clBlack;
        canvas.Pen.Style = TPenStyle::psClear;
        const TPoint corners[] = {{2, 3}, {9, 3}, {9, 7}, {2, 7}};
        canvas.Polygon(corners);
    }
    // With the pen cleared, the polygon through (2,3) to (9,7) inks the same pixels as
    // FillRect({2, 3, 9, 7}): columns 2 to 8 and rows 3 to 6.
    EXPECT_EQ(InkBounds(image), (TRect{2, 3, 9, 7}));
}

TEST(QtCanvas, LineExcludesItsEndPoint) {
    QImage image = WhiteImage(10, 10);
    {
        TQtCanvas canvas(image);
        canvas.MoveTo(1, 4);
        canvas.LineTo(6, 4);
    }
    // From x=1 to x=6 on row 4, the ink is columns 1 to 5 of that one row, giving Right 6 and
    // Bottom 5.
    EXPECT_EQ(InkBounds(image), (TRect{1, 4, 6, 5}));
}

TEST(QtCanvas, TextSitsBelowAndRightOfItsTopLeftCorner) {
    QImage image = WhiteImage(200, 100);
    int width = 0;
    int height = 0;
    {
        TQtCanvas canvas(image);
        canvas.Font.Size = 14;
        canvas.SetBackgroundMode(TBackgroundMode::bmTransparent);
        width = canvas.TextWidth(u"ERROR :");
        height = canvas.TextHeight(u"ERROR :");
        canvas.TextOut(20, 30, u"ERROR :");
    }
    const TRect ink = InkBounds(image);
    EXPECT_GT(ink.Right, ink.Left) << "nothing was written";
    EXPECT_GE(ink.Left, 20);
    EXPECT_GE(ink.Top, 30);
    // One pixel of ink beyond the measured width is allowed.
    EXPECT_LE(ink.Right, 20 + width + 1);
    EXPECT_LE(ink.Bottom, 30 + height);
}

TEST(QtCanvas, OpaqueTextFillsItsCellWithTheBrushColour) {
    QImage image = WhiteImage(100, 60);
    {
        TQtCanvas canvas(image);
        canvas.Brush.Color = clRed;
        canvas.TextOut(10, 10, u"i");
    }
    // Pixel (10, 10) lies at the corner of the text cell, which opaque mode fills with the brush
    // colour.
    EXPECT_TRUE(IsColour(image, 10, 10, QColor(255, 0, 0)));
}

TEST(QtCanvas, TurnedTextRunsUpwardFromItsCorner) {
    QImage image = WhiteImage(100, 200);
    {
        TQtCanvas canvas(image);
        canvas.Font.Size = 12;
        canvas.Font.Angle = 90;
        canvas.SetBackgroundMode(TBackgroundMode::bmTransparent);
        canvas.TextOut(20, 150, u"HELLO");
    }
    const TRect ink = InkBounds(image);
    // Turned 90 degrees, the text rises from y=150, so no ink lies below row 150.
    EXPECT_LE(ink.Bottom, 151);
    EXPECT_GE(ink.Left, 20);
    EXPECT_GT(ink.Bottom - ink.Top, ink.Right - ink.Left) << "the text should stand upright";
}

TEST(QtCanvas, TextRectClipsToItsRectangle) {
    QImage image = WhiteImage(100, 60);
    {
        TQtCanvas canvas(image);
        canvas.Font.Size = 20;
        canvas.Brush.Style = TBrushStyle::bsClear;
        // The rectangle is 6 pixels wide, far narrower than four 20-point W's, so any ink past
        // x=16 shows that the text was not clipped.
        canvas.TextRect({10, 10, 16, 40}, 10, 10, u"WWWW");
    }
    const TRect ink = InkBounds(image);
    EXPECT_GE(ink.Left, 10);
    EXPECT_LE(ink.Right, 16);
}

TEST(QtCanvas, MeasuresTextAtTheDeviceResolution) {
    QImage screen = WhiteImage(10, 10);
    TQtCanvas screenCanvas(screen);
    // A canvas on a QImage reports 96 pixels per inch.
    EXPECT_EQ(screenCanvas.PixelsPerInch(), 96);
    screenCanvas.Font.Size = 9;
    const int small = screenCanvas.TextHeight(u" ");
    screenCanvas.Font.Size = 18;
    EXPECT_GT(screenCanvas.TextHeight(u" "), small);
    EXPECT_GT(screenCanvas.TextWidth(u"MM"), screenCanvas.TextWidth(u"M"));
}

TEST(QtCanvas, DrawsOnAPrinterAtItsResolution) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("page.pdf"));
    // The resolution is set explicitly so that the canvas's PixelsPerInch can be checked against a
    // known 600.
    printer.setResolution(600);
    {
        TQtCanvas canvas(printer);
        EXPECT_EQ(canvas.PixelsPerInch(), 600);
        canvas.Font.Size = 9;
        EXPECT_GT(canvas.TextHeight(u" "), 50); // 9 points are 75 pixels at 600 dpi
        canvas.Brush.Color = clBlack;
        canvas.FillRect({100, 100, 809, 809});
    }
    // The PDF has content only once the canvas's block has ended.
    EXPECT_GT(QFileInfo(dir.filePath("page.pdf")).size(), 0);
}

// The glyphs Qt lays out for text in font, and the pen position of each.
struct TLaidOut {
    // The glyph count across all runs, compared with the character count, reveals letters that
    // were joined.
    int glyphs = 0;
    QList<QPointF> positions;
};

TLaidOut LayOut(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    TLaidOut result;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        result.glyphs += int(run.glyphIndexes().size());
        result.positions += run.positions();
    }
    return result;
}

// DejaVu Sans (always installed with the build) joins "ff" and "fi" into one
// glyph and kerns "AV" and "To" when Qt shapes normally: the first checks show
// that, so that the second ones can fail.
TEST(QtCanvas, WritesEveryCharacterAsItsOwnGlyphWithoutKerning) {
    QFont shaped("DejaVu Sans");
    shaped.setPixelSize(40);
    const QString ligatures = "affine office fluff";
    const QString kerned = "AVAVToTo";
    // The test stops here if the face no longer joins letters, because the next check would then
    // pass without WithoutShaping doing anything.
    ASSERT_LT(LayOut(ligatures, shaped).glyphs, ligatures.size()) << "the face no longer joins letters";
    const QFont plain = WithoutShaping(shaped);
    EXPECT_EQ(LayOut(ligatures, plain).glyphs, ligatures.size());

    // Without kerning each pen step is the lone character's advance.
    const QFontMetricsF metrics(plain);
    const TLaidOut laidOut = LayOut(kerned, plain);
    ASSERT_EQ(laidOut.glyphs, kerned.size());
    // Counting starts at 1 because each step compares a glyph's pen position with the previous
    // one.
    for (qsizetype i = 1; i < kerned.size(); ++i)
        EXPECT_DOUBLE_EQ(laidOut.positions[i].x() - laidOut.positions[i - 1].x(),
                         metrics.horizontalAdvance(kerned[i - 1]))
            << "after " << kerned.left(i).toStdString();
    const QFontMetricsF kerning(shaped);
    // The shaped font must make the string narrower than the plain one, so the equal steps above
    // come from WithoutShaping and not from a face without kerning.
    EXPECT_LT(kerning.horizontalAdvance(kerned), metrics.horizontalAdvance(kerned))
        << "the face no longer kerns";
}

} // namespace
} // namespace qn
