#include "page/PreviewGeometry.h"

#include "page/WalletPage.h"
#include "platform/Exceptions.h"
#include "platform/Numeric.h"

namespace qn {
namespace {

// A page side at the screen's resolution, zoomed: the product of side and
// screen resolution is whole, the rest floating point, rounded half to even.
int ScaleSide(int side, int screenDpi, int printerDpi, int zoom) {
    const long double onScreen = static_cast<long double>(side * screenDpi) / printerDpi;
    return int(Round(zoom * onScreen / 100));
}

} // namespace

TPreviewGeometry PreviewGeometry(int pageWidth, int pageHeight, int screenDpi, int printerDpi, int zoom) {
    if (printerDpi <= 0 || pageWidth <= 0 || pageHeight <= 0)
        throw Exception("The printer gives no page size for the preview");
    TPreviewGeometry geometry;
    geometry.Width = ScaleSide(pageWidth, screenDpi, printerDpi, zoom);
    geometry.Height = ScaleSide(pageHeight, screenDpi, printerDpi, zoom);
    geometry.Zoom = double(zoom / 100.0L * screenDpi / MillimetresPerInch);
    geometry.FontFactor = double(zoom / 100.0L);
    return geometry;
}

} // namespace qn
