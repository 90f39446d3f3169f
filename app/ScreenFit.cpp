/*
 * Keeps top-level windows inside their screen's available area with room for the window manager's
 * frame around them. FrameRoom turns a fixed allowance in device pixels into the window's pixels.
 * KeepInsideScreen runs as a window is about to show: it shrinks and centres the window through
 * FitInto only when the window plus that allowance is too big. It then has WhenFirstExposed attach
 * a one-shot TExposeWatch, which runs FitFrameIntoScreen once the real frame exists and refits
 * only if that frame reaches outside the area.
 */
#include "app/ScreenFit.h"

#include <QEvent>
#include <QMarginsF>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace qn {
namespace {

// Room for a title bar and borders, in the screen's own pixels.
const QMargins FrameAllowance(8, 40, 8, 8);

// Watches a window's platform window until it is first exposed, runs the
// action once and goes.
class TExposeWatch : public QObject {
  public:
    // The watch is a child of the platform window, so it is deleted along with that window if no
    // exposure ever comes.
    TExposeWatch(QWindow& window, std::function<void()> exposed)
        : QObject(&window), FExposed(std::move(exposed)) {
        window.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = static_cast<QWindow*>(parent());
        // FExposed is null after the first run, so any Expose that arrives before deleteLater
        // takes effect does nothing.
        if (watched == window && event->type() == QEvent::Expose && window->isExposed() && FExposed) {
            window->removeEventFilter(this);
            // exchange empties the member before the call, so the action runs at most once even if
            // it sends events back into this filter.
            std::exchange(FExposed, nullptr)();
            // deleteLater rather than delete, because the object is still inside its own
            // eventFilter call.
            deleteLater();
        }
        // Never consumes the event: the window still handles every Expose itself.
        return false;
    }

  private:
    std::function<void()> FExposed;
};

} // namespace

QMargins FrameRoom(const QScreen& screen) {
    // With margins 8, 40, 8, 8 at a ratio of 2, this yields 4, 20, 4, 4; at 1.5 the top becomes 40
    // / 1.5 = 26.67, rounded to 27.
    return (QMarginsF(FrameAllowance) / screen.devicePixelRatio()).toMargins();
}

void FitInto(QWidget& window, const QRect& area, const QMargins& frame, const QSize& laidOut,
             const QSize& minimum) {
    const QSize room = area.size().shrunkBy(frame);
    // The minimum is capped by the room, so the window is never required to be bigger than the
    // area can hold.
    window.setMinimumSize(minimum.boundedTo(room));
    window.resize(laidOut.boundedTo(room));
    const QSize framed = window.size().grownBy(frame);
    // Centres the framed size: a 1000 x 700 area with a 700 x 500 framed window puts it at 150,
    // 100 from the area's corner.
    window.move(area.topLeft() +
                QPoint((area.width() - framed.width()) / 2, (area.height() - framed.height()) / 2));
}

void FitFrameIntoScreen(QWidget& window, const QSize& minimum) {
    const QScreen* shownOn = window.screen();
    if (shownOn == nullptr)
        return;
    const QRect area = shownOn->availableGeometry();
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    // A frame already inside the area leaves the window wherever it was placed.
    if (area.contains(outer))
        return;
    // The real frame is the gap between the outer and inner rectangles on each side.
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    FitInto(window, area, frame, window.size(), minimum);
}

void KeepInsideScreen(QWidget& window, const QSize& laidOut, const QSize& minimum) {
    if (const QScreen* screen = window.screen()) {
        const QRect area = screen->availableGeometry();
        const QMargins frame = FrameRoom(*screen);
        const QSize framed = window.size().grownBy(frame);
        // Only an oversized window is refitted; a window that fits keeps its position.
        if (framed.width() > area.width() || framed.height() > area.height())
            FitInto(window, area, frame, laidOut, minimum);
    }
    WhenFirstExposed(window, [&window, minimum] { FitFrameIntoScreen(window, minimum); });
}

void WhenFirstExposed(QWidget& window, std::function<void()> exposed) {
    if (QWindow* platformWindow = window.windowHandle())
        new TExposeWatch(*platformWindow, std::move(exposed));
}

} // namespace qn
