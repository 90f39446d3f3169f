#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/Geometry.h"

namespace qn {

// A colour as GDI writes it: $00BBGGRR, red in the low byte, so $0000FF is red.
// Only the low 24 bits are a colour; clNone is a marker ("no colour") that
// callers test for, and that draws as its low 24 bits if it is drawn at all.
using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clNone = 0x1FFFFFFF;

constexpr int RedOf(TColor color) {
    return int(color & 0xFF);
}
constexpr int GreenOf(TColor color) {
    return int((color >> 8) & 0xFF);
}
constexpr int BlueOf(TColor color) {
    return int((color >> 16) & 0xFF);
}

// bsDiagCross draws only its hatch lines; the gaps keep what was there.
enum class TBrushStyle { bsSolid, bsClear, bsDiagCross };
enum class TPenStyle { psSolid, psClear };

// GDI's background mode: whether text output first fills its cell with the
// brush colour. The values are GDI's own.
enum class TBackgroundMode { bmTransparent = 1, bmOpaque = 2 };

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = TBrushStyle::bsSolid;
    bool operator==(const TBrush&) const = default;
};

struct TPen {
    TColor Color = clBlack;
    int Width = 1; // device pixels
    TPenStyle Style = TPenStyle::psSolid;
    bool operator==(const TPen&) const = default;
};

struct TFont {
    std::string Name = "Tahoma";
    int Size = 8; // points, relative to the canvas's own resolution
    TColor Color = clBlack;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    int Angle = 0; // writing direction in degrees, counter-clockwise on the screen
    bool operator==(const TFont&) const = default;
};

// A drawing surface with GDI's conventions, in device pixels with y downward:
// - rectangles exclude their right and bottom edges (TRect);
// - text is placed by the top-left corner of its cell, and turns about that
//   corner when the font has an angle;
// - a line drawn by LineTo excludes its end point.
// Every drawing call reads the public Brush, Pen and Font as they are at that
// moment; CanvasRecall saves and restores them.
class TCanvas {
  public:
    virtual ~TCanvas() = default;

    TBrush Brush;
    TPen Pen;
    TFont Font;

    // The device's pixels per inch (the screen's nominal 96, a printer's own).
    virtual int PixelsPerInch() const = 0;
    // The height of the font's characters in device pixels, from its point size.
    int FontPixelSize() const;

    TBackgroundMode BackgroundMode() const { return FBackgroundMode; }
    void SetBackgroundMode(TBackgroundMode mode) { FBackgroundMode = mode; }

    // Fills r with the brush; no outline.
    virtual void FillRect(const TRect& r) = 0;
    // Outlines r with the pen and fills its inside with the brush.
    virtual void Rectangle(const TRect& r) = 0;
    // Fills the polygon (even-odd rule) with the brush and outlines it with the pen.
    virtual void Polygon(std::span<const TPoint> points) = 0;

    void MoveTo(int x, int y) { FPenPos = {x, y}; }
    void LineTo(int x, int y);
    TPoint PenPos() const { return FPenPos; }

    // Writes text in the font's colour with the top-left corner of its cell at
    // (x, y). With an opaque background mode and a solid brush the cell is
    // filled with the brush colour first.
    virtual void TextOut(int x, int y, std::u16string_view text) = 0;
    // Writes text at (x, y) clipped to r; a brush that is not clear fills r first.
    virtual void TextRect(const TRect& r, int x, int y, std::u16string_view text) = 0;
    virtual int TextWidth(std::u16string_view text) = 0;
    virtual int TextHeight(std::u16string_view text) = 0;

  protected:
    // Draws the pen's line from `from` towards `to`, `to` itself excluded.
    virtual void DrawLine(TPoint from, TPoint to) = 0;

    // Whether a TextOut fills its cell first.
    bool TextFillsBackground() const {
        return FBackgroundMode == TBackgroundMode::bmOpaque && Brush.Style == TBrushStyle::bsSolid;
    }

  private:
    TPoint FPenPos;
    TBackgroundMode FBackgroundMode = TBackgroundMode::bmOpaque;
};

} // namespace qn
