#pragma once

namespace qn {

// The page and the window ask for Tahoma. Where the system has no Tahoma, the
// font system substitutes a wider face (DejaVu Sans on Debian). Debian's
// fonts-wine ships Tahoma-metric faces (regular and bold) outside the font
// system's folders; this registers them for the program, so that the page's
// texts have Tahoma's widths, with which every text fits its frame at its own
// point size. Needs the application object.
// Returns how many faces were registered: none where the package is missing,
// which leaves the substitute (the page still fits its texts).
int RegisterTahomaFaces();

} // namespace qn
