/*
 * Computes rectangle sizes and centres in device pixels, and draws rectangles and text turned
 * about an origin. FillRotatedRect turns its four corners through RotatePoint, and RotatedTextOut
 * does the same with its anchor, so shapes and text given the same angle and origin turn together.
 */
#include "qr/BarcodeGeometry.h"

#include <array>
#include <cmath>

#include "platform/Numeric.h"

namespace qn {

int RectWidth(const TRect& r) {
    return r.Right - r.Left;
}

int RectHeight(const TRect& r) {
    return r.Bottom - r.Top;
}

TPoint RectCenter(const TRect& r) {
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

TPoint RotatePoint(TPoint p, TPoint o, int angle) {
    if (angle == 0)
        return p;
    // Degrees become radians; an angle of 0 returned p unchanged before any rounding.
    const long double radians = angle * 0.0174532925199433L;
    const long double s = std::sin(radians);
    const long double c = std::cos(radians);
    const long double dx = p.X - o.X;
    const long double dy = p.Y - o.Y;
    // Example: angle 90 about (0,0) takes p (10,0) to (0,-10), which is upward on a screen whose y
    // grows downward.
    return {o.X + int(Round(dx * c + dy * s)), o.Y + int(Round(-dx * s + dy * c))};
}

void FillRotatedRect(TCanvas& canvas, const TRect& r, TPoint o, bool fill, int angle) {
    const std::array<TPoint, 4> corners = {
        RotatePoint({r.Left, r.Top}, o, angle), RotatePoint({r.Right, r.Top}, o, angle),
        RotatePoint({r.Right, r.Bottom}, o, angle), RotatePoint({r.Left, r.Bottom}, o, angle)};
    if (fill) {
        // Only the outline is cleared; the fill uses the brush as the caller left it, so
        // PaintBackground sets a solid brush first.
        canvas.Pen.Style = TPenStyle::psClear;
    } else {
        canvas.Pen.Style = TPenStyle::psSolid;
        canvas.Brush.Style = TBrushStyle::bsClear;
    }
    canvas.Polygon(corners);
}

void RotatedTextOut(TCanvas& canvas, int x, int y, std::u16string_view text, int angle, TPoint o) {
    const TPoint at = RotatePoint({x, y}, o, angle);
    // A brush of clNone must not paint a box behind the text.
    canvas.SetBackgroundMode(canvas.Brush.Color == clNone ? TBackgroundMode::bmTransparent
                                                          : TBackgroundMode::bmOpaque);
    canvas.TextOut(at.X, at.Y, text);
}

void SetFontAngle(TFont& font, int angle) {
    font.Angle = angle;
}

} // namespace qn
