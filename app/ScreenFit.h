#pragma once

#include <QMargins>
#include <QSize>

#include <functional>

class QRect;
class QScreen;
class QWidget;

namespace qn {

// Windows that lie inside the screen's available area (the screen less the
// desktop's panels) with the window manager's frame around them, at any scale
// factor: where the area cannot hold a window as laid out, the window is made
// smaller, down to a minimum size that the area holds as well. The frame is
// known only once the window manager has put it around the window: until
// then room is kept for it (FrameRoom), and once the window is on the screen
// its real frame is checked (FitFrameIntoScreen, run by WhenFirstExposed).

// The room kept around a window for the window manager's frame (its title
// bar and borders) before the frame is known, in the window's pixels on
// screen: a fixed number of the screen's own pixels, fewer of the window's at
// a scale factor.
QMargins FrameRoom(const QScreen& screen);

// Sizes window to at most laidOut and to what area holds with frame around it,
// no smaller than minimum where area holds that, and puts the framed window in
// the middle of area.
void FitInto(QWidget& window, const QRect& area, const QMargins& frame, const QSize& laidOut,
             const QSize& minimum);

// Once window is on the screen with the window manager's frame around it: a
// frame that reaches out of the screen's available area is fitted into that
// area (FitInto, with the window's size as laid out).
void FitFrameIntoScreen(QWidget& window, const QSize& minimum);

// For a window that is about to show (from its show event): where the screen's
// available area cannot hold it at its size, with room for a frame, it is
// fitted into that area (FitInto, at most laidOut); otherwise it stays where
// it is put. Its frame is checked once it is on the screen
// (FitFrameIntoScreen).
void KeepInsideScreen(QWidget& window, const QSize& laidOut, const QSize& minimum);

// Runs exposed once, when window (a top-level window that is showing: its
// platform window exists from its show event on) is next on the screen;
// nothing when it never gets there or has no platform window yet.
void WhenFirstExposed(QWidget& window, std::function<void()> exposed);

} // namespace qn
