#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include "app/MainForm.h"

namespace qn::test {

// For the children of the process tests that act as a person at the window.

// The program's window among the application's windows; null before it is
// made.
inline TMainForm* ProgramWindow() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* form = dynamic_cast<TMainForm*>(window))
            return form;
    return nullptr;
}

// Clicks button from the event loop once the caller has returned to it, so
// that a dialog the click opens runs outside the caller.
inline void ClickSoon(QAbstractButton& button) {
    QTimer::singleShot(0, &button, [&button] { QTest::mouseClick(&button, Qt::LeftButton); });
}

} // namespace qn::test
