#pragma once

#include <string_view>

#include "platform/Canvas.h"
#include "platform/Geometry.h"

namespace qn {

// Geometry of the barcode painting and its error box, in device pixels.

int RectWidth(const TRect& r);
int RectHeight(const TRect& r);
// The middle of r, each coordinate halved toward zero.
TPoint RectCenter(const TRect& r);

// p turned about o by angle degrees, counter-clockwise on the screen (y grows
// downward), each coordinate rounded half to even.
TPoint RotatePoint(TPoint p, TPoint o, int angle);

// r turned about o by angle degrees, drawn as a polygon: filled with the brush
// and no outline when fill is true, else outlined with a solid pen and not filled.
void FillRotatedRect(TCanvas& canvas, const TRect& r, TPoint o, bool fill, int angle);

// Text whose top-left corner is (x, y) turned about o; the text's own direction
// comes from the font (SetFontAngle). A brush colour of clNone writes without
// background, any other colour with the brush behind the text.
void RotatedTextOut(TCanvas& canvas, int x, int y, std::u16string_view text, int angle, TPoint o);

// Makes the font write at angle degrees, counter-clockwise.
void SetFontAngle(TFont& font, int angle);

} // namespace qn
