#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/MainForm.h"
#include "app/ProgramModules.h"
#include "platform/ModuleSequence.h"
#include "tests/support/ChildProcess.h"

namespace qn {
namespace {

using namespace test;

// The window on a real X display (a private Xvfb), where the clipboard and
// the primary selection are X selections: offscreen Qt has no primary
// selection. Generation is the program's own.
class KeySelection : public ::testing::Test {
  protected:
    ~KeySelection() override {
        qunsetenv("DISPLAY");
        qunsetenv("QT_QPA_PLATFORM");
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    // A person selects a key field's text with a double click (the primary
    // selection) and, with copy, presses Ctrl+C (the clipboard). The click
    // comes from the X server (xdotool): selections are owned by the server's
    // time, which only its own events bring to the program.
    void Select(QLineEdit* field, bool copy) {
        const QPoint at = field->mapTo(field->window(), QPoint(20, field->height() / 2));
        RunToEnd({"xdotool", "mousemove", "--window", std::to_string(field->window()->winId()),
                  std::to_string(at.x()), std::to_string(at.y()), "click", "--repeat", "2", "--delay", "30",
                  "1"},
                 {{"DISPLAY", display.Name()}});
        QTest::qWait(300);
        if (copy)
            QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    }
    static QString Held(QClipboard::Mode mode) { return QGuiApplication::clipboard()->text(mode); }

    // Before the application object: it opens the display.
    static bool UseDisplay(const TVirtualDisplay& display) {
        // No session bus: Qt would try to start one on the display.
        return qputenv("DISPLAY", QByteArray::fromStdString(display.Name())) &&
               qputenv("QT_QPA_PLATFORM", "xcb") && qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    }

    TVirtualDisplay display;
    bool displayInUse = UseDisplay(display);
    TModuleSequence modules = ProgramModules();
    TModuleScope scope{modules};
    int argc = 1;
    char name[10] = "quillnest";
    char* argv[2] = {name, nullptr};
    QApplication application{argc, argv};
};

// When a wallet is replaced (new generation, coin change) and when the window
// closes, the clipboard and the primary selection lose a key of the wallet
// that was on screen, whole or in part, whoever put it there; an unrelated
// text stays. Copying by the person works as before.
TEST_F(KeySelection, KeysLeaveClipboardAndSelectionWhenReplacedOrClosed) {
    ASSERT_TRUE(QGuiApplication::clipboard()->supportsSelection());
    TMainForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    auto* key1 = form.findChild<QLineEdit*>("Edit2");
    auto* key2 = form.findChild<QLineEdit*>("Edit3");
    QClipboard* clipboard = QGuiApplication::clipboard();

    Select(key1, true);
    const QString firstKey = key1->text();
    ASSERT_EQ(Held(QClipboard::Selection), firstKey) << "double click selects the key";
    ASSERT_EQ(Held(QClipboard::Clipboard), firstKey) << "Ctrl+C copies the key";
    QTest::mouseClick(form.findChild<QPushButton*>("BitBtn1"), Qt::LeftButton);
    ASSERT_NE(key1->text(), firstKey) << "no new wallet";
    EXPECT_EQ(key1->text(), QString::fromStdString(form.Wallet()->key1)) << "the new key is shown intact";
    EXPECT_EQ(Held(QClipboard::Selection), "") << "after a new generation";
    EXPECT_EQ(Held(QClipboard::Clipboard), "") << "after a new generation";

    Select(key2, false);
    ASSERT_EQ(Held(QClipboard::Selection), key2->text());
    clipboard->setText("Pay the rent", QClipboard::Clipboard);
    form.findChild<QComboBox*>("CoinCombo")->setCurrentIndex(2);
    EXPECT_EQ(Held(QClipboard::Selection), "") << "after a coin change";
    EXPECT_EQ(Held(QClipboard::Clipboard), "Pay the rent") << "an unrelated text is left alone";

    Select(key1, false);
    clipboard->setText(" " + key1->text().mid(10, 20) + "\n",
                       QClipboard::Clipboard); // pasted and copied again
    form.close();
    EXPECT_EQ(Held(QClipboard::Selection), "") << "after closing";
    EXPECT_EQ(Held(QClipboard::Clipboard), "") << "a piece of the key, after closing";
}

// The same window on the display, for what only the X server's own events
// show.
using WindowOnDisplay = KeySelection;

// A real wheel turn over the coin list (X buttons 4 and 5 through xdotool, as
// a mouse sends them) picks no coin and does not give the list the focus,
// where the arrow keys would pick one.
TEST_F(WindowOnDisplay, WheelOverTheCoinListNeitherPicksNorFocuses) {
    TMainForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    auto* coins = form.findChild<QComboBox*>("CoinCombo");
    auto* caption = form.findChild<QLineEdit*>("Edit4");
    coins->setCurrentIndex(1);
    const std::string address = form.Wallet()->address;
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    caption->setFocus();
    const QPoint at = coins->mapTo(&form, QPoint(40, coins->height() / 2));
    for (const char* button : {"5", "4", "4", "5"}) {
        RunToEnd({"xdotool", "mousemove", "--window", std::to_string(form.winId()), std::to_string(at.x()),
                  std::to_string(at.y()), "click", button},
                 {{"DISPLAY", display.Name()}});
        QTest::qWait(200);
        EXPECT_EQ(coins->currentIndex(), 1) << "wheel button " << button;
        EXPECT_EQ(form.Wallet()->address, address) << "wheel button " << button;
        EXPECT_TRUE(caption->hasFocus()) << "wheel button " << button << " moved the focus";
    }
}

// The address, not a secret, is a trap once its wallet is gone: pasted into a
// payment, it sends coins to keys that no longer exist. After a new
// generation neither the clipboard nor the primary selection holds the
// address of the wallet that was on screen, whole or a 10-character piece;
// an unrelated text stays.
TEST_F(KeySelection, AddressLeavesClipboardAndSelectionWhenReplaced) {
    ASSERT_TRUE(QGuiApplication::clipboard()->supportsSelection());
    TMainForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    auto* address = form.findChild<QLineEdit*>("Edit1");
    auto* generate = form.findChild<QPushButton*>("BitBtn1");
    QClipboard* clipboard = QGuiApplication::clipboard();

    Select(address, true);
    const QString first = address->text();
    ASSERT_EQ(Held(QClipboard::Selection), first) << "double click selects the address";
    ASSERT_EQ(Held(QClipboard::Clipboard), first) << "Ctrl+C copies the address";
    QTest::mouseClick(generate, Qt::LeftButton);
    ASSERT_NE(address->text(), first) << "no new wallet";
    EXPECT_EQ(Held(QClipboard::Selection), "") << "the whole address";
    EXPECT_EQ(Held(QClipboard::Clipboard), "") << "the whole address";

    Select(address, false);
    const QString second = address->text();
    clipboard->setText("Pay the rent", QClipboard::Clipboard);
    QTest::mouseClick(generate, Qt::LeftButton);
    ASSERT_NE(address->text(), second) << "no new wallet";
    EXPECT_EQ(Held(QClipboard::Selection), "") << "the whole address";
    EXPECT_EQ(Held(QClipboard::Clipboard), "Pay the rent") << "an unrelated text is left alone";

    const QString piece = address->text().mid(4, 10);
    clipboard->setText(piece, QClipboard::Selection);
    clipboard->setText(piece, QClipboard::Clipboard);
    ASSERT_EQ(Held(QClipboard::Selection), piece);
    QTest::mouseClick(generate, Qt::LeftButton);
    EXPECT_EQ(Held(QClipboard::Selection), "") << "a 10-character piece";
    EXPECT_EQ(Held(QClipboard::Clipboard), "") << "a 10-character piece";
}

} // namespace
} // namespace qn
