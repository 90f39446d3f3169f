#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace qn::test {

// The control of class T with this object name inside the window; fails the
// test when there is none.
template <typename T> T* Control(QWidget& window, const char* name) {
    T* control = window.findChild<T*>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// The visible control of class T with this object name in the dialog; fails
// the test when there is none or the person cannot see it.
template <typename T> T* Visible(QWidget& dialog, const char* name) {
    T* control = dialog.findChild<T*>(name);
    EXPECT_TRUE(control != nullptr && control->isVisible()) << name << " is not shown";
    return control != nullptr && control->isVisible() ? control : nullptr;
}

// What the window's status bar shows (its status line's text, shown whole).
inline QString StatusText(QWidget& window) {
    const auto* line = window.findChild<QLabel*>("StatusLine");
    EXPECT_NE(line, nullptr) << "the status line";
    return line != nullptr ? line->text() : QString();
}

// Calls act with the next modal dialog of the class that opens, from inside
// its own event loop.
inline void WhenDialogOpens(const char* className, std::function<void(QDialog&)> act) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, className, act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->inherits(className))
            return;
        poll->stop();
        poll->deleteLater();
        act(*dialog);
    });
    poll->start(10);
}

inline QPushButton* DialogButton(QDialog& dialog, QDialogButtonBox::StandardButton which) {
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    return buttons ? buttons->button(which) : nullptr;
}

inline QPushButton* AcceptButton(QDialog& dialog) {
    return DialogButton(dialog, QDialogButtonBox::Ok);
}

// In the printer-setup dialog, as a user would: picks the entry of the
// printer list.
inline void ChoosePrinter(QDialog& dialog, const QString& entry) {
    auto* printers = Visible<QComboBox>(dialog, "printers");
    ASSERT_NE(printers, nullptr);
    const int index = printers->findText(entry);
    ASSERT_GE(index, 0) << entry.toStdString();
    printers->setCurrentIndex(index);
}

// Picks "Print to File (PDF)" and types the file's name.
inline void ChoosePdfFile(QDialog& dialog, const QString& file) {
    ChoosePrinter(dialog, "Print to File (PDF)");
    auto* name = Visible<QLineEdit>(dialog, "filename");
    ASSERT_NE(name, nullptr);
    name->selectAll();
    QTest::keyClicks(name, file);
}

// Clicks the printer-setup dialog's Properties button and, in the properties
// that open, lets act do what the person does there before closing them.
inline void InProperties(QDialog& dialog, std::function<void(QDialog&)> act) {
    auto* properties = Visible<QPushButton>(dialog, "properties");
    ASSERT_NE(properties, nullptr);
    WhenDialogOpens("QPrintPropertiesDialog", std::move(act));
    QTest::mouseClick(properties, Qt::LeftButton);
}

// In the properties, the paper shown.
inline QPageSize::PageSizeId PaperShown(QDialog& sheet) {
    auto* sizes = Visible<QComboBox>(sheet, "pageSizeCombo");
    return sizes ? sizes->currentData().value<QPageSize>().id() : QPageSize::Custom;
}

// In the properties, picks the paper; false when it is not offered.
inline bool PickPaper(QDialog& sheet, QPageSize::PageSizeId paper) {
    auto* sizes = Visible<QComboBox>(sheet, "pageSizeCombo");
    for (int i = 0; sizes != nullptr && i < sizes->count(); ++i)
        if (sizes->itemData(i).value<QPageSize>().id() == paper) {
            sizes->setCurrentIndex(i);
            return true;
        }
    return false;
}

// Clicks the dialog's Properties button and, in the properties that open,
// picks the paper (and landscape when asked), then accepts them.
inline void ChoosePaper(QDialog& dialog, QPageSize::PageSizeId paper, bool landscape = false) {
    bool picked = false;
    InProperties(dialog, [&](QDialog& sheet) {
        picked = PickPaper(sheet, paper);
        if (landscape)
            if (auto* across = Visible<QRadioButton>(sheet, "landscape"))
                QTest::mouseClick(across, Qt::LeftButton, {},
                                  QPoint(across->height() / 2, across->height() / 2));
        QTest::mouseClick(AcceptButton(sheet), Qt::LeftButton);
    });
    EXPECT_TRUE(picked) << "paper " << int(paper) << " is not offered";
}

} // namespace qn::test
