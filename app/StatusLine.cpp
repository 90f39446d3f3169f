#include "app/StatusLine.h"

#include <QStatusBar>

#include <algorithm>

namespace qn {

TStatusLine::TStatusLine(QStatusBar& bar, int oneLineHeight)
    : QLabel(&bar), FBar(bar), FOneLineHeight(oneLineHeight) {
    setObjectName("StatusLine");
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    FBar.addWidget(this, 1);
    FBar.setFixedHeight(FOneLineHeight);
}

void TStatusLine::Show(const QString& text) {
    setText(text);
    FitBar();
}

void TStatusLine::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    FitBar();
}

void TStatusLine::showEvent(QShowEvent* event) {
    QLabel::showEvent(event);
    FitBar();
}

// The bar keeps around its text what it keeps around one line; it grows by
// the lines the text needs at the line's width now. Its height does not
// change that width, so fitting it settles at once. Until the line is shown
// it has no width of its own yet: it is fitted as it shows.
void TStatusLine::FitBar() {
    if (!isVisible())
        return;
    const int lines = text().isEmpty() ? fontMetrics().height() : heightForWidth(width());
    const int height = std::max(FOneLineHeight, lines + FOneLineHeight - fontMetrics().height());
    if (FBar.height() != height || FBar.minimumHeight() != height)
        FBar.setFixedHeight(height);
}

} // namespace qn
