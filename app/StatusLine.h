#pragma once

#include <QLabel>
#include <QString>

class QResizeEvent;
class QShowEvent;
class QStatusBar;

namespace qn {

// What the status bar says, whole: the text as plain text, wrapped onto as
// many lines as the bar's width needs, with the bar grown to hold them all
// (and back to its one line when the text fits on one), so that no message is
// cut at the bar's end at any window size or scale factor. It sits in the
// status bar, left of the bar's permanent widgets, in place of the bar's own
// message, which would show one line only.
//
// The bar is its parent's; the line only looks at it and outlives no part of
// it (it is one of the bar's children).
class TStatusLine : public QLabel {
  public:
    // oneLineHeight: the bar's height with one line of text.
    TStatusLine(QStatusBar& bar, int oneLineHeight);

    // Shows text (empty: nothing).
    void Show(const QString& text);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void FitBar();

    QStatusBar& FBar;
    int FOneLineHeight;
};

} // namespace qn
