#pragma once

#include <QImage>
#include <QSize>

namespace qn {

// A white image of size pixels that tells the canvas its resolution is dpi, so
// that fonts given in points come out at that resolution.
QImage NewPageImage(QSize size, int dpi);

} // namespace qn
