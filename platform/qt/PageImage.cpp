#include "platform/qt/PageImage.h"

#include <QtMath>

namespace qn {

QImage NewPageImage(QSize size, int dpi) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Qt keeps the resolution in dots per metre and reads it back rounded to
    // whole dots per inch, which gives dpi again.
    const int dotsPerMetre = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    return image;
}

} // namespace qn
