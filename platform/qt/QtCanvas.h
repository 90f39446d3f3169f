#pragma once

#include <memory>

#include <QFont>

#include "platform/Canvas.h"

class QPaintDevice;
class QPainter;

namespace qn {

// The font with every character drawn as its own glyph at its own advance: no
// ligatures ("ff" stays two letters) and no kerning, as GDI's TextOut writes
// Latin text. Scripts that cannot be read without shaping are still shaped.
QFont WithoutShaping(QFont font);

// The canvas over a QPainter, for the screen's bitmaps (QImage, QPixmap) and
// the printer (QPrinter) alike. Shapes are drawn without antialiasing, so that
// neighbouring rectangles that share an edge neither overlap nor leave a gap.
// Text is written and measured WithoutShaping, so a text's width is the sum of
// its characters' advances and every character prints as itself.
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
    // The Qt font that text is written and measured with now, from Font.
    QFont CurrentFont() const;

  protected:
    void DrawLine(TPoint from, TPoint to) override;

  private:
    void PrepareShapes();

    std::unique_ptr<QPainter> FOwnPainter; // set when the canvas opened the painter itself
    QPainter* FPainter;                    // never null
};

} // namespace qn
