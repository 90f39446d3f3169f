#pragma once

#include <string>
#include <vector>

#include "platform/Canvas.h"

namespace qn {

enum class TCanvasOp { FillRect, Rectangle, Polygon, Line, TextOut, TextRect };

// One drawing call as the canvas received it, with the tools in force.
struct TCanvasCall {
    TCanvasOp Op = TCanvasOp::FillRect;
    TRect Rect;                 // FillRect, Rectangle, TextRect
    std::vector<TPoint> Points; // Polygon; Line: from and to
    TPoint At;                  // TextOut, TextRect: the text's top-left corner
    std::u16string Text;        // TextOut, TextRect
    TBrush Brush;
    TPen Pen;
    TFont Font;
    TBackgroundMode BackgroundMode = TBackgroundMode::bmOpaque;
};

// A canvas that draws nothing and records every call, for tests of drawing code.
// Text metrics are fixed so that tests can compute them: every character is
// ceil(s / 2) pixels wide and a line is s + s / 4 pixels high, s being
// FontPixelSize().
class TRecordingCanvas : public TCanvas {
  public:
    explicit TRecordingCanvas(int pixelsPerInch = 96) : FPixelsPerInch(pixelsPerInch) {}

    std::vector<TCanvasCall> Calls;

    int PixelsPerInch() const override { return FPixelsPerInch; }
    void FillRect(const TRect& r) override;
    void Rectangle(const TRect& r) override;
    void Polygon(std::span<const TPoint> points) override;
    void TextOut(int x, int y, std::u16string_view text) override;
    void TextRect(const TRect& r, int x, int y, std::u16string_view text) override;
    int TextWidth(std::u16string_view text) override;
    int TextHeight(std::u16string_view text) override;

  protected:
    void DrawLine(TPoint from, TPoint to) override;

  private:
    TCanvasCall& Record(TCanvasOp op);
    int FPixelsPerInch;
};

} // namespace qn
