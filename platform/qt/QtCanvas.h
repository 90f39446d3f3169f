#pragma once

#include <memory>

#include "platform/Canvas.h"

class QFont;
class QPaintDevice;
class QPainter;

namespace qn {

// The canvas over a QPainter, for the screen's bitmaps (QImage, QPixmap) and
// the printer (QPrinter) alike. Shapes are drawn without antialiasing, so that
// neighbouring rectangles that share an edge neither overlap nor leave a gap.
class TQtCanvas : public TCanvas {
  public:
    // Opens a painter of its own on the device and ends it on destruction.
    explicit TQtCanvas(QPaintDevice& device);
    // Draws through a painter that the caller has begun and keeps.
    explicit TQtCanvas(QPainter& painter);
    ~TQtCanvas() override;
    TQtCanvas(const TQtCanvas&) = delete;
    TQtCanvas& operator=(const TQtCanvas&) = delete;

    int PixelsPerInch() const override;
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
    void PrepareShapes();
    QFont CurrentFont() const;

    std::unique_ptr<QPainter> FOwnPainter; // set when the canvas opened the painter itself
    QPainter* FPainter;                    // never null
};

} // namespace qn
