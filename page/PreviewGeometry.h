#pragma once

namespace qn {

// The preview of the wallet page at one zoom: the printer's printable page
// scaled to the screen's resolution and the zoom, and the scales the page is
// drawn with so that a millimetre of paper shows as a millimetre of screen at
// 100 per cent.
struct TPreviewGeometry {
    int Width = 0; // the page in preview pixels
    int Height = 0;
    double Zoom = 0;       // preview pixels per millimetre
    double FontFactor = 0; // applied to every font's point size

    bool operator==(const TPreviewGeometry&) const = default;
};

// For a printable page of pageWidth by pageHeight printer pixels at printerDpi,
// a screen of screenDpi and zoom per cent. Raises qn::Exception when the printer
// gives no page to scale (no resolution or an empty page).
TPreviewGeometry PreviewGeometry(int pageWidth, int pageHeight, int screenDpi, int printerDpi, int zoom);

} // namespace qn
