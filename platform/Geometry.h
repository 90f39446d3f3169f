#pragma once

namespace qn {

// A point in device pixels, y growing downward.
struct TPoint {
    int X = 0;
    int Y = 0;
    bool operator==(const TPoint&) const = default;
};

// A rectangle in device pixels. As in GDI, Left and Top are inside the
// rectangle, Right and Bottom are the first column and row outside it: a
// rectangle covers Right - Left by Bottom - Top pixels. A width or height of 0
// or less covers nothing.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TRect&) const = default;
};

} // namespace qn
