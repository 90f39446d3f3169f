#pragma once

#include "platform/Canvas.h"

namespace qn {

// Saves a canvas's brush, font and pen and writes them back when it goes out of
// scope, also when an exception passes. The canvas must outlive the recall.
class TCanvasRecall {
  public:
    explicit TCanvasRecall(TCanvas& canvas)
        : FCanvas(canvas), FBrush(canvas.Brush), FFont(canvas.Font), FPen(canvas.Pen) {}
    ~TCanvasRecall() {
        FCanvas.Brush = FBrush;
        FCanvas.Font = FFont;
        FCanvas.Pen = FPen;
    }
    TCanvasRecall(const TCanvasRecall&) = delete;
    TCanvasRecall& operator=(const TCanvasRecall&) = delete;

  private:
    TCanvas& FCanvas;
    TBrush FBrush;
    TFont FFont;
    TPen FPen;
};

} // namespace qn
