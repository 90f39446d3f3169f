/*
 * Carries out the canvas's drawing calls on a QPainter, turning brush, pen, font and rectangles
 * into Qt's types at each call. Rectangles are half-open, Right and Bottom excluded, and the empty
 * checks, the outline and the shortened line end all follow that. Text is drawn in a saved painter
 * state moved to its corner and rotated by the font angle, and each QString built from the
 * caller's text is wiped after use.
 */
#include "platform/qt/QtCanvas.h"

#include <algorithm>
#include <cstdlib>

#include <QFont>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QPolygon>
#include <QString>

#include "platform/qt/QtWipe.h"

namespace qn {
namespace {

QColor ToQColor(TColor color) {
    return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

QString ToQString(std::u16string_view text) {
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

QBrush ToQBrush(const TBrush& brush) {
    switch (brush.Style) {
    case TBrushStyle::bsSolid:
        return QBrush(ToQColor(brush.Color), Qt::SolidPattern);
    case TBrushStyle::bsDiagCross:
        return QBrush(ToQColor(brush.Color), Qt::DiagCrossPattern);
    case TBrushStyle::bsClear:
        break;
    }
    return QBrush(Qt::NoBrush);
}

QPen ToQPen(const TPen& pen) {
    if (pen.Style == TPenStyle::psClear)
        return QPen(Qt::NoPen);
    QPen result(ToQColor(pen.Color));
    // Widths below 1 are drawn one pixel wide.
    result.setWidth(std::max(1, pen.Width));
    result.setJoinStyle(Qt::MiterJoin);
    result.setCapStyle(Qt::SquareCap);
    return result;
}

QRect ToQRect(const TRect& r) {
    // QRect(x, y, w, h) ends at x + w - 1, so a width of Right - Left covers columns Left to Right
    // - 1: {0, 0, 10, 5} gives 10 by 5 pixels.
    return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

bool IsEmpty(const TRect& r) {
    return r.Right <= r.Left || r.Bottom <= r.Top;
}

} // namespace

QFont WithoutShaping(QFont font) {
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    font.setKerning(false);
    return font;
}

TQtCanvas::TQtCanvas(QPaintDevice& device)
    : FOwnPainter(std::make_unique<QPainter>(&device)), FPainter(FOwnPainter.get()) {
    FPainter->setRenderHint(QPainter::Antialiasing, false);
}

TQtCanvas::TQtCanvas(QPainter& painter) : FPainter(&painter) {
    FPainter->setRenderHint(QPainter::Antialiasing, false);
}

TQtCanvas::~TQtCanvas() = default;

int TQtCanvas::PixelsPerInch() const {
    return FPainter->device()->logicalDpiX();
}

QFont TQtCanvas::CurrentFont() const {
    QFont font(QString::fromStdString(Font.Name));
    font.setPixelSize(std::max(1, FontPixelSize()));
    font.setBold(Font.Bold);
    font.setItalic(Font.Italic);
    font.setUnderline(Font.Underline);
    font.setStrikeOut(Font.StrikeOut);
    return WithoutShaping(font);
}

void TQtCanvas::PrepareShapes() {
    FPainter->setPen(ToQPen(Pen));
    FPainter->setBrush(ToQBrush(Brush));
}

void TQtCanvas::FillRect(const TRect& r) {
    if (IsEmpty(r) || Brush.Style == TBrushStyle::bsClear)
        return;
    FPainter->fillRect(ToQRect(r), ToQBrush(Brush));
}

void TQtCanvas::Rectangle(const TRect& r) {
    if (IsEmpty(r))
        return;
    // The inside is filled first, so the outline drawn next lies on top of it.
    FillRect(r);
    if (Pen.Style == TPenStyle::psClear)
        return;
    // The pen runs along the outermost pixels of r: a one-pixel pen covers
    // exactly the columns Left and Right - 1 and the rows Top and Bottom - 1;
    // a wider pen is centred on them.
    FPainter->setPen(ToQPen(Pen));
    FPainter->setBrush(Qt::NoBrush);
    // An aliased stroked QRect spans its size plus the pen width, so {0, 0, 10, 5} gives QRect(0,
    // 0, 9, 4) and is outlined on columns 0 and 9 and rows 0 and 4.
    FPainter->drawRect(QRect(r.Left, r.Top, r.Right - r.Left - 1, r.Bottom - r.Top - 1));
}

void TQtCanvas::Polygon(std::span<const TPoint> points) {
    QPolygon polygon;
    polygon.reserve(qsizetype(points.size()));
    for (const TPoint& p : points)
        polygon << QPoint(p.X, p.Y);
    PrepareShapes();
    FPainter->drawPolygon(polygon, Qt::OddEvenFill);
}

void TQtCanvas::DrawLine(TPoint from, TPoint to) {
    if (Pen.Style == TPenStyle::psClear || from == to)
        return;
    // Stop one step short along the longer axis: the end point is not drawn.
    const int dx = to.X - from.X;
    const int dy = to.Y - from.Y;
    // From (0, 0) to (10, 4): steps is 10, so the line ends at (9, 3.6), one pixel short along x.
    const double steps = std::max(std::abs(dx), std::abs(dy));
    const QPointF end(to.X - dx / steps, to.Y - dy / steps);
    FPainter->setPen(ToQPen(Pen));
    FPainter->drawLine(QPointF(from.X, from.Y), end);
}

void TQtCanvas::TextOut(int x, int y, std::u16string_view text) {
    const QFont font = CurrentFont();
    const QFontMetrics metrics(font, FPainter->device());
    QString qtext = ToQString(text);
    FPainter->save();
    FPainter->translate(x, y);
    FPainter->rotate(-Font.Angle);
    // The box sits behind the text in the brush colour, as wide as its advance and as tall as the
    // font's line. It is drawn after the rotation, so it turns with the text.
    if (TextFillsBackground())
        FPainter->fillRect(QRect(0, 0, metrics.horizontalAdvance(qtext), metrics.height()),
                           ToQColor(Brush.Color));
    FPainter->setFont(font);
    FPainter->setPen(ToQColor(Font.Color));
    // drawText takes the baseline, so moving down by the ascent puts the text's top at the corner.
    FPainter->drawText(QPoint(0, metrics.ascent()), qtext);
    FPainter->restore();
    // The texts drawn include private keys: this copy is wiped once drawn.
    Wipe(qtext);
}

void TQtCanvas::TextRect(const TRect& r, int x, int y, std::u16string_view text) {
    if (IsEmpty(r))
        return;
    FPainter->save();
    // The clip keeps text that overflows the cell out of its neighbours, and restore lifts it
    // again.
    FPainter->setClipRect(ToQRect(r));
    if (Brush.Style != TBrushStyle::bsClear)
        FPainter->fillRect(ToQRect(r), ToQColor(Brush.Color));
    const TBackgroundMode mode = BackgroundMode();
    SetBackgroundMode(TBackgroundMode::bmTransparent); // the cell is already filled
    TextOut(x, y, text);
    SetBackgroundMode(mode);
    FPainter->restore();
}

int TQtCanvas::TextWidth(std::u16string_view text) {
    QString qtext = ToQString(text);
    // Same font and device as TextOut, so the width measured here matches the text that TextOut
    // draws.
    const int width = QFontMetrics(CurrentFont(), FPainter->device()).horizontalAdvance(qtext);
    Wipe(qtext);
    return width;
}

int TQtCanvas::TextHeight(std::u16string_view) {
    // The text is ignored: the result is the font's line height for any text.
    return QFontMetrics(CurrentFont(), FPainter->device()).height();
}

} // namespace qn
