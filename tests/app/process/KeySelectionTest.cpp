#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <ostream>

#include "app/MainForm.h"
#include "app/ProgramModules.h"
#include "platform/ModuleSequence.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/EnvironmentVariable.h"

namespace qn {
namespace {

using namespace test;

// The window on a real X display (a private Xvfb), where the clipboard and
// the primary selection are X selections: offscreen Qt has no primary
// selection. Generation is the program's own.
class KeySelection : public ::testing::Test {
  protected:
    // A person selects a field's text with a double click (the primary
    // selection) and, with copy, presses Ctrl+C (the clipboard). The click
    // comes from the X server (xdotool): selections are owned by the server's
    // time, which only its own events bring to the program. Waits (at most 5
    // s each) until the selection, and the clipboard, hold the text; the
    // caller checks that they do.
    void Select(QLineEdit* field, bool copy) {
        const QPoint at = field->mapTo(field->window(), QPoint(20, field->height() / 2));
        RunToEnd({"xdotool", "mousemove", "--window", std::to_string(field->window()->winId()),
                  std::to_string(at.x()), std::to_string(at.y()), "click", "--repeat", "2", "--delay", "30",
                  "1"},
                 {{"DISPLAY", display.Name()}});
        (void)QTest::qWaitFor([field] { return Held(QClipboard::Selection) == field->text(); }, 5000);
        if (copy) {
            QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
            (void)QTest::qWaitFor([field] { return Held(QClipboard::Clipboard) == field->text(); }, 5000);
        }
    }
    static QString Held(QClipboard::Mode mode) { return QGuiApplication::clipboard()->text(mode); }

    TVirtualDisplay display;
    // Before the application object, which opens the display; put back as
    // they were after it. No session bus: Qt would try to start one on the
    // display.
    TEnvironmentVariable displayVariable{"DISPLAY", display.Name()};
    TEnvironmentVariable platformVariable{"QT_QPA_PLATFORM", "xcb"};
    TEnvironmentVariable busVariable{"DBUS_SESSION_BUS_ADDRESS", "disabled:"};
    TModuleSequence modules = ProgramModules();
    TModuleScope scope{modules};
    int argc = 1;
    char name[10] = "quillnest";
    char* argv[2] = {name, nullptr};
    QApplication application{argc, argv};
};

// When a wallet is replaced (new generation, coin change) and when the window
// closes, the clipboard and the primary selection lose a text of the wallet
// that was on screen (a key, or the address: pasted into a payment once its
// wallet is gone, it sends coins to keys that no longer exist), whole or a
// piece of 10 or more characters, whoever put it there; an unrelated text
// stays. Copying by the person works as before. One form goes through the
// rows in order, the close last; each row first checks that the selection and
// the clipboard hold what was put there, then that the wallet's text is gone.
TEST_F(KeySelection, WalletTextsLeaveClipboardAndSelectionWhenReplacedOrClosed) {
    ASSERT_TRUE(QGuiApplication::clipboard()->supportsSelection());
    TMainForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QClipboard* clipboard = QGuiApplication::clipboard();
    enum class EPut { SelectAndCopy, Select, PieceOnBoth, SelectAndPieceOnClipboard };
    enum class EReplace { Generate, PickCoin, Close };
    const struct {
        const char* what;
        const char* field;
        EPut put;
        bool unrelated; // "Pay the rent" put on the clipboard after the field's text
        EReplace replace;
    } rows[] = {
        {"first key copied, new generation", "Edit2", EPut::SelectAndCopy, false, EReplace::Generate},
        {"second key selected, coin change", "Edit3", EPut::Select, true, EReplace::PickCoin},
        {"address copied, new generation", "Edit1", EPut::SelectAndCopy, false, EReplace::Generate},
        {"address selected, new generation", "Edit1", EPut::Select, true, EReplace::Generate},
        {"10-character piece of the address", "Edit1", EPut::PieceOnBoth, false, EReplace::Generate},
        {"first key selected, piece of it copied, closing", "Edit2", EPut::SelectAndPieceOnClipboard, false,
         EReplace::Close},
    };
    for (const auto& row : rows) {
        auto* field = form.findChild<QLineEdit*>(row.field);
        const QString text = field->text();
        QString selection = text;
        QString copied;
        switch (row.put) {
        case EPut::SelectAndCopy:
            Select(field, true);
            copied = text;
            break;
        case EPut::Select:
            Select(field, false);
            break;
        case EPut::PieceOnBoth:
            selection = copied = text.mid(4, 10);
            clipboard->setText(selection, QClipboard::Selection);
            clipboard->setText(copied, QClipboard::Clipboard);
            break;
        case EPut::SelectAndPieceOnClipboard:
            Select(field, false);
            copied = " " + text.mid(10, 20) + "\n"; // pasted and copied again
            clipboard->setText(copied, QClipboard::Clipboard);
            break;
        }
        if (row.unrelated) {
            copied = "Pay the rent";
            clipboard->setText(copied, QClipboard::Clipboard);
        }
        ASSERT_EQ(Held(QClipboard::Selection), selection) << row.what << ": not selected";
        ASSERT_EQ(Held(QClipboard::Clipboard), copied) << row.what << ": not on the clipboard";
        switch (row.replace) {
        case EReplace::Generate:
            QTest::mouseClick(form.findChild<QPushButton*>("BitBtn1"), Qt::LeftButton);
            break;
        case EReplace::PickCoin: {
            auto* coins = form.findChild<QComboBox*>("CoinCombo");
            coins->setCurrentIndex((coins->currentIndex() + 1) % coins->count());
            break;
        }
        case EReplace::Close:
            form.close();
            break;
        }
        if (row.replace != EReplace::Close) {
            ASSERT_NE(field->text(), text) << row.what << ": no new wallet";
        }
        EXPECT_EQ(Held(QClipboard::Selection), "") << row.what;
        EXPECT_EQ(Held(QClipboard::Clipboard), row.unrelated ? "Pay the rent" : "") << row.what;
    }
    EXPECT_EQ(form.findChild<QLineEdit*>("Edit2")->text(), QString::fromStdString(form.Wallet()->key1))
        << "the last key is shown intact";
}

// The same window on the display, for what only the X server's own events
// show.
using WindowOnDisplay = KeySelection;

// A real wheel turn over the coin list (X buttons 4 and 5 through xdotool, as
// a mouse sends them) picks no coin and does not give the list the focus,
// where the arrow keys would pick one. After each notch over the list, a
// control notch over the preview must scroll it: the X server delivers a
// client's events in order, so once the preview has moved the notch over the
// list has been handled too (and a notch that reaches no window fails here
// instead of passing unseen).
TEST_F(WindowOnDisplay, WheelOverTheCoinListNeitherPicksNorFocuses) {
    TMainForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    auto* coins = form.findChild<QComboBox*>("CoinCombo");
    auto* caption = form.findChild<QLineEdit*>("Edit4");
    auto* preview = form.findChild<QWidget*>("PaintBox1");
    QScrollBar* bar = form.findChild<QScrollArea*>("ScrollBox1")->verticalScrollBar();
    preview->resize(400, 3000);
    ASSERT_TRUE(QTest::qWaitFor([bar] { return bar->maximum() > 100; })) << "the preview cannot scroll";
    bar->setValue(50); // either direction can move it
    coins->setCurrentIndex(1);
    const std::string address = form.Wallet()->address;
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    caption->setFocus();
    auto notch = [&](QWidget* over, const char* button) {
        const QPoint at = over->mapTo(&form, QPoint(over->width() / 2, over->height() / 2));
        RunToEnd({"xdotool", "mousemove", "--window", std::to_string(form.winId()), std::to_string(at.x()),
                  std::to_string(at.y()), "click", button},
                 {{"DISPLAY", display.Name()}});
    };
    for (const char* button : {"5", "4", "4", "5"}) {
        const int scrolled = bar->value();
        notch(coins, button);
        notch(preview->parentWidget(), button);
        ASSERT_TRUE(QTest::qWaitFor([&] { return bar->value() != scrolled; }, 5000))
            << "wheel button " << button << ": the control notch over the preview did not arrive";
        EXPECT_EQ(bar->value(), scrolled + (button[0] == '5' ? 10 : -10))
            << "wheel button " << button << ": the preview moved by more than the control notch";
        EXPECT_EQ(coins->currentIndex(), 1) << "wheel button " << button;
        EXPECT_EQ(form.Wallet()->address, address) << "wheel button " << button;
        EXPECT_TRUE(caption->hasFocus()) << "wheel button " << button << " moved the focus";
    }
}

} // namespace
} // namespace qn
