/*
 * Exercises the main window through its named child controls, with a scripted wallet generator and
 * a list that collects the error messages the window reports. The fixture builds each form with
 * the generator's Generate and the error collector, so every test can check which coins were
 * generated and which errors were shown. The tests cover layout, coin choice, generation failures,
 * the QR painter's settings, wheel and mouse handling, clipboard clearing after a wallet is
 * replaced, the smallest window and the web buttons. Wheel events are sent as spontaneous, so that
 * Qt passes them to parents as it does real input.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QGlyphRun>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSpontaneKeyEvent>
#include <QStatusBar>
#include <QTest>
#include <QTextLayout>
#include <QUrl>
#include <QWheelEvent>

#include <functional>
#include <string>
#include <vector>

#include "app/MainForm.h"
#include "platform/Exceptions.h"
#include "tests/app/WindowControls.h"

namespace qn {
namespace {

using test::Control;

// Records every web address the window asks the desktop to open.
class UrlRecorder : public QObject {
    Q_OBJECT
  public:
    // Holds addresses in the order in which the handler was called.
    std::vector<QString> urls;
  public slots:
    // A slot, because QDesktopServices::setUrlHandler calls the handler by its method name,
    // "Open".
    void Open(const QUrl& url) { urls.push_back(url.toString()); }
};

// A generator that hands out numbered wallets and records the coins it was
// asked for; while failWith is set it raises instead, as a failing random
// source would.
struct ScriptedGenerator {
    std::vector<int> coins;
    std::string failWith;

    // A failure throws before anything is recorded, so coins lists only the successful
    // generations.
    TWallet Generate(int coin) {
        if (!failWith.empty())
            throw EAccessCryptoException(failWith);
        coins.push_back(coin);
        // n counts the successful generations, so the third wallet has "address-3". Only coins 0
        // and 1 get a second key; coins 2 and 3 get an empty one.
        const std::string n = std::to_string(coins.size());
        return {coin, "address-" + n, "key1-" + n, coin < 2 ? "key2-" + n : ""};
    }
};

class MainFormTest : public testing::Test {
  protected:
    std::unique_ptr<TMainForm> MakeForm() {
        // Both callbacks capture the fixture, so the generator and errors must outlive the form;
        // as members of the fixture, they do.
        return std::make_unique<TMainForm>([this](int coin) { return generator.Generate(coin); },
                                           [this](const QString& message) { errors.push_back(message); });
    }
    static std::vector<QString> Fields(TMainForm& form) {
        std::vector<QString> texts;
        for (const char* name : {"Edit1", "Edit2", "Edit3"})
            texts.push_back(Control<QLineEdit>(form, name)->text());
        return texts;
    }
    static std::vector<QString> FieldsOf(const TWallet& wallet) {
        return {QString::fromStdString(wallet.address), QString::fromStdString(wallet.key1),
                QString::fromStdString(wallet.key2)};
    }
    // One wheel event over a control, marked as coming from the window system
    // so that Qt hands it on to the parents as it does a person's.
    static void Wheel(QWidget* under, int delta) {
        const QPointF at(20, 10);
        // The wheel turn goes in the angle delta only: no pixel delta, no phase, and the direction
        // is not inverted.
        QWheelEvent event(at, under->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&event);
        QApplication::sendEvent(under, &event);
    }
    // A control's rectangle in the window's coordinates.
    static QRect InWindow(const QWidget* control) {
        // mapTo gives the control's top-left in window coordinates, so rectangles under different
        // panels can be compared.
        return QRect(control->mapTo(control->window(), QPoint(0, 0)), control->size());
    }

    ScriptedGenerator generator;
    std::vector<QString> errors;
};

TEST_F(MainFormTest, StartUpShowsOneWalletForTheFirstCoin) {
    auto form = MakeForm();
    EXPECT_EQ(generator.coins, std::vector<int>{0});
    EXPECT_EQ(Control<QComboBox>(*form, "CoinCombo")->currentText(), "Bitcoin Hollowmark / XHOLM");
    EXPECT_EQ(Fields(*form), (std::vector<QString>{"address-1", "key1-1", "key2-1"}));
    ASSERT_TRUE(form->Wallet());
    EXPECT_EQ(form->Wallet()->coin, 0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainFormTest, PlacesEveryControlWithItsCaption) {
    auto form = MakeForm();
    EXPECT_EQ(form->windowTitle(), "Quorvex Quillnest 1.0");
    EXPECT_EQ(form->size(), QSize(768, 533));
    struct Placed {
        const char* name;
        const char* caption; // empty for controls without one
        QRect place;         // relative to the control's panel
    };
    // Button rectangles are checked against geometry(), which is relative to Panel1, the parent
    // the loop also checks.
    const Placed buttons[] = {
        {"BitBtn1", "Generate new wallet...", {8, 8, 169, 25}},
        {"PrintBtn", "Print paper wallet", {184, 8, 161, 25}},
        {"PrinterSetupBtn", "Printer setup...", {352, 8, 161, 25}},
        {"BitBtn2", "Go to the Bitcoin Hollowmark website", {8, 40, 225, 25}},
        {"BitBtn3", "Go to the Hollowmark coin website", {240, 40, 225, 25}},
    };
    for (const auto& b : buttons) {
        auto* button = Control<QPushButton>(*form, b.name);
        EXPECT_EQ(button->text(), b.caption);
        EXPECT_EQ(button->geometry(), b.place) << b.name;
        EXPECT_EQ(button->parentWidget()->objectName(), "Panel1") << b.name;
    }
    // For labels only the top-left is compared; the zero width and height are not read.
    const Placed labels[] = {
        {"Label4", "Zoom in %:", {536, 8, 0, 0}},
        {"Label6", "Coin:", {8, 8, 0, 0}},
        {"Label1", "Public address (to receive coins):", {8, 24, 0, 0}},
        {"Label2", "Private key 1 (to spend coins):", {8, 48, 0, 0}},
        {"Label3", "Private key 2 (to decrypt the hollowmark):", {8, 72, 0, 0}},
        {"Label5", "Caption:", {8, 96, 0, 0}},
    };
    for (const auto& l : labels) {
        auto* label = Control<QLabel>(*form, l.name);
        EXPECT_EQ(label->text(), l.caption);
        EXPECT_EQ(label->pos(), l.place.topLeft()) << l.name;
    }
    const Placed fields[] = {
        {"CoinCombo", "", {240, 0, 521, 21}}, {"Edit1", "", {240, 24, 521, 21}},
        {"Edit2", "", {240, 48, 521, 21}},    {"Edit3", "", {240, 72, 521, 21}},
        {"Edit4", "", {240, 96, 521, 21}},    {"ZoomEd", "", {600, 8, 81, 21}},
    };
    for (const auto& f : fields)
        EXPECT_EQ(Control<QWidget>(*form, f.name)->geometry(), f.place) << f.name;
    EXPECT_EQ(Control<QWidget>(*form, "Panel1")->height(), 73);
    EXPECT_EQ(Control<QWidget>(*form, "Panel2")->height(), 120);
    EXPECT_EQ(Control<QStatusBar>(*form, "StatusBar1")->height(), 19);
    // The preview is sized to the printer's page at once.
    const TPreviewGeometry page = form->PreviewNow();
    // The preview is 20 pixels wider and taller than the page geometry.
    EXPECT_EQ(Control<QWidget>(*form, "PaintBox1")->size(), QSize(page.Width + 20, page.Height + 20));
    EXPECT_EQ(Control<QWidget>(*form, "PaintBox1")->parentWidget(),
              Control<QScrollArea>(*form, "ScrollBox1")->viewport());
}

TEST_F(MainFormTest, ListsTheFourCoinsAndStartsWithTheFieldsCaptionAndZoomSet) {
    auto form = MakeForm();
    auto* coins = Control<QComboBox>(*form, "CoinCombo");
    EXPECT_FALSE(coins->isEditable());
    ASSERT_EQ(coins->count(), 4);
    const char* names[] = {"Bitcoin Hollowmark / XHOLM", "Hollowmark Coin / HOLM", "Bitcoin", "Litecoin"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(coins->itemText(i), names[i]);
    for (const char* name : {"Edit1", "Edit2", "Edit3"})
        EXPECT_TRUE(Control<QLineEdit>(*form, name)->isReadOnly()) << name;
    auto* caption = Control<QLineEdit>(*form, "Edit4");
    EXPECT_FALSE(caption->isReadOnly());
    EXPECT_EQ(caption->text(), "Paper wallet");
    EXPECT_EQ(caption->palette().color(QPalette::Base), QColor(255, 255, 191));

    auto* zoom = Control<QSpinBox>(*form, "ZoomEd");
    EXPECT_EQ(zoom->value(), 100);
    EXPECT_TRUE(zoom->alignment() & Qt::AlignRight);
    // One arrow step adds 10. The setValue calls below show the range clamps to 10 through 1000.
    QTest::keyClick(zoom, Qt::Key_Up);
    EXPECT_EQ(zoom->value(), 110);
    zoom->setValue(5);
    EXPECT_EQ(zoom->value(), 10);
    zoom->setValue(5000);
    EXPECT_EQ(zoom->value(), 1000);
}

TEST_F(MainFormTest, SetsUpTheQRPainterForLevelMAndMask0) {
    auto form = MakeForm();
    const TBarcodeComponent& barcode = form->Barcode();
    EXPECT_EQ(barcode.BarcodeSymbology(), TBarcodeSymbology::bcQRCode);
    EXPECT_EQ(barcode.BackgroundColor(), clWhite);
    EXPECT_EQ(barcode.LinesColor(), clBlack);
    EXPECT_EQ(barcode.ErrorInfo().Mode(), TEBarcodeExceptionMode::emDrawErrorString);
    const TQRParams& qr = barcode.Params().QRCode();
    EXPECT_EQ(qr.EccLevel(), TQrEccLevel::QrEccLevelM);
    EXPECT_EQ(qr.Mode(), TQrMode::QrAutomatic);
    EXPECT_FALSE(qr.MicroQR());
    EXPECT_EQ(qr.Version(), 0);
    EXPECT_EQ(qr.Mask(), 0);
    using enum TBarcodeOption;
    EXPECT_EQ(barcode.Options(),
              (TBarcodeOptions{boSecurity, boStartStopLines, boAddOnUp, boEnableEditor, boAutoSize,
                               boAutoHint, boAutoCheckDigit, boEditorAfterCreate}));
    // A paint of the preview leaves the last wallet string in it, made with mask 0.
    Control<QWidget>(*form, "PaintBox1")->grab();
    EXPECT_EQ(barcode.BarCode(), u"key2-1");
    EXPECT_EQ(qr.UsedMask(), 0);
}

TEST_F(MainFormTest, PickingEachCoinGeneratesAWalletForIt) {
    auto form = MakeForm();
    auto* coins = Control<QComboBox>(*form, "CoinCombo");
    for (int coin : {1, 2, 3}) {
        // Each Down step picks the next coin, and the change alone triggers a generation for it.
        QTest::keyClick(coins, Qt::Key_Down);
        ASSERT_EQ(coins->currentIndex(), coin);
        EXPECT_EQ(generator.coins.back(), coin);
        ASSERT_TRUE(form->Wallet());
        EXPECT_EQ(form->Wallet()->coin, coin);
        EXPECT_EQ(Fields(*form), FieldsOf(*form->Wallet())) << "coin " << coin;
    }
    // Coin 3 has no second key under the scripted generator, so its field is empty.
    EXPECT_EQ(Control<QLineEdit>(*form, "Edit3")->text(), "");
    // A programmatic change also generates, which appends a fifth entry, coin 0.
    coins->setCurrentIndex(0);
    EXPECT_EQ(generator.coins, (std::vector<int>{0, 1, 2, 3, 0}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainFormTest, GenerateButtonReplacesTheWallet) {
    auto form = MakeForm();
    QTest::keyClick(Control<QComboBox>(*form, "CoinCombo"), Qt::Key_Down);
    QTest::mouseClick(Control<QPushButton>(*form, "BitBtn1"), Qt::LeftButton);
    // Generation happens at start-up (0), on the coin change (1) and on the click (1). The third
    // wallet fills the fields.
    EXPECT_EQ(generator.coins, (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(Fields(*form), (std::vector<QString>{"address-3", "key1-3", "key2-3"}));
}

TEST_F(MainFormTest, FailedGenerationKeepsTheWalletAndItsCoin) {
    auto form = MakeForm();
    auto* coins = Control<QComboBox>(*form, "CoinCombo");
    const auto before = Fields(*form);
    generator.failWith = "the random source failed";

    // On failure the list returns to the coin of the wallet still shown, and the message reaches
    // the error callback unchanged.
    coins->setCurrentIndex(3);
    EXPECT_EQ(errors, std::vector<QString>{"the random source failed"});
    EXPECT_EQ(coins->currentIndex(), 0);
    EXPECT_EQ(Fields(*form), before);
    EXPECT_EQ(form->Wallet()->coin, 0);

    QTest::mouseClick(Control<QPushButton>(*form, "BitBtn1"), Qt::LeftButton);
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(Fields(*form), before);
    // No entry is added for either failure, since Generate throws before recording.
    EXPECT_EQ(generator.coins, std::vector<int>{0});
}

TEST_F(MainFormTest, FailedStartUpLeavesTheFieldsEmpty) {
    generator.failWith = "no random source";
    auto form = MakeForm();
    EXPECT_EQ(errors, std::vector<QString>{"no random source"});
    EXPECT_FALSE(form->Wallet());
    EXPECT_EQ(Fields(*form), (std::vector<QString>{"", "", ""}));
    auto* coins = Control<QComboBox>(*form, "CoinCombo");
    EXPECT_EQ(coins->currentIndex(), 0);
    // With no wallet at all, the list still falls back to coin 0, and a second error is reported.
    coins->setCurrentIndex(2);
    EXPECT_EQ(coins->currentIndex(), 0);
    EXPECT_EQ(errors.size(), 2u);
}

// The program's own generation: a wallet of coin 0 at start-up, a new one on
// every click.
TEST_F(MainFormTest, ProgramGenerationFillsTheFieldsWithFreshWallets) {
    // The program's real generator is used, with no scripted numbering; a coin 0 address begins
    // with '1'.
    TMainForm form(GenerateFreshWallet, [this](const QString& message) { errors.push_back(message); });
    EXPECT_TRUE(errors.empty()) << errors.front().toStdString();
    ASSERT_TRUE(form.Wallet());
    EXPECT_EQ(form.Wallet()->coin, 0);
    const auto first = Fields(form);
    EXPECT_TRUE(first[0].startsWith('1')) << first[0].toStdString();
    // A long address is shown from its start.
    EXPECT_EQ(Control<QLineEdit>(form, "Edit1")->cursorPosition(), 0);
    EXPECT_FALSE(first[1].isEmpty());
    EXPECT_FALSE(first[2].isEmpty());
    Control<QPushButton>(form, "BitBtn1")->click();
    const auto second = Fields(form);
    // Every field differs after a click, so the second key is new too.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NE(second[i], first[i]) << "field " << i;
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainFormTest, EditingTheCaptionKeepsTheKeys) {
    auto form = MakeForm();
    const auto before = Fields(*form);
    auto* caption = Control<QLineEdit>(*form, "Edit4");
    caption->selectAll();
    QTest::keyClicks(caption, "My savings");
    EXPECT_EQ(caption->text(), "My savings");
    EXPECT_EQ(Fields(*form), before);
    // Typing in the caption causes no generation beyond the start-up one.
    EXPECT_EQ(generator.coins, std::vector<int>{0});
}

TEST_F(MainFormTest, WalletFieldsCanBeCopied) {
    auto form = MakeForm();
    auto* address = Control<QLineEdit>(*form, "Edit1");
    address->selectAll();
    address->copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "address-1");
}

// The fields lay a key out one glyph per character, also in a face that joins
// "ff" and "fi" when it may (DejaVu Sans, where Tahoma is missing).
TEST_F(MainFormTest, WalletFieldsShowEveryCharacterAsItself) {
    auto form = MakeForm();
    // The key is full of "ff", "fi" and "ffi" runs, where a face with ligatures could join
    // letters.
    const QString key = "Kffiaffinefioffice2fi3ff4ffi5fifi6ffff7afiff";
    for (const char* name : {"Edit1", "Edit2", "Edit3"}) {
        QFont font = Control<QLineEdit>(*form, name)->font();
        font.setFamily("DejaVu Sans");
        QTextLayout layout(key, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        qsizetype glyphs = 0;
        // The glyph count of all runs equals the character count only when no ligature merged any
        // characters.
        for (const QGlyphRun& run : layout.glyphRuns())
            glyphs += run.glyphIndexes().size();
        EXPECT_EQ(glyphs, key.size()) << name;
    }
}

TEST_F(MainFormTest, WheelScrollsThePreviewByTenPerEvent) {
    auto form = MakeForm();
    form->show();
    auto* paintBox = Control<QWidget>(*form, "PaintBox1");
    // A tall paint box gives the scroll bar a range beyond 100, so the steps below are not clamped
    // at the top.
    paintBox->resize(400, 3000);
    QScrollBar* bar = Control<QScrollArea>(*form, "ScrollBox1")->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 100);

    // Over the preview and over the bare scroll box around it.
    const auto turn = [&](int delta, QWidget* under) {
        Wheel(under, delta);
        return bar->value();
    };
    QWidget* viewport = paintBox->parentWidget();
    // Each event moves 10, whatever its size: −120 and −360 both add 10 and +15 takes 10 off. At 0
    // the bar stays at its minimum.
    EXPECT_EQ(turn(-120, paintBox), 10);
    EXPECT_EQ(turn(-360, paintBox), 20);
    EXPECT_EQ(turn(-120, viewport), 30);
    EXPECT_EQ(turn(120, viewport), 20);
    EXPECT_EQ(turn(15, paintBox), 10);
    EXPECT_EQ(turn(120, paintBox), 0);
    EXPECT_EQ(turn(120, paintBox), 0);
}

// Every coin picked replaces the wallet, so the wheel over the coin list picks
// none, in either direction, whether the list has the focus or not, and
// scrolls nothing else. (That the wheel does not focus the list shows only
// with the window system's own events: see the process tests.)
TEST_F(MainFormTest, WheelOverTheCoinListKeepsTheCoinAndTheWallet) {
    auto form = MakeForm();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    Control<QWidget>(*form, "PaintBox1")->resize(400, 3000);
    QScrollBar* bar = Control<QScrollArea>(*form, "ScrollBox1")->verticalScrollBar();
    auto* coins = Control<QComboBox>(*form, "CoinCombo");
    auto* caption = Control<QLineEdit>(*form, "Edit4");
    // From coin 1 a wheel turn could pick either neighbour.
    coins->setFocus();
    QTest::keyClick(coins, Qt::Key_Down);
    ASSERT_EQ(coins->currentIndex(), 1);
    const TWallet wallet = *form->Wallet();

    // The caption with focus checks the unfocused list, and the list itself checks the focused
    // case.
    for (QWidget* focused : {static_cast<QWidget*>(caption), static_cast<QWidget*>(coins)}) {
        focused->setFocus();
        ASSERT_TRUE(focused->hasFocus());
        for (const int delta : {-120, 120, -360, 360, -15, 15}) {
            const std::string where = std::string("focus on ") + qPrintable(focused->objectName()) +
                                      ", turn " + std::to_string(delta);
            Wheel(coins, delta);
            EXPECT_EQ(coins->currentIndex(), 1) << where;
            EXPECT_EQ(FieldsOf(*form->Wallet()), FieldsOf(wallet)) << where;
            // The bar staying at 0 shows the wheel over the list is not passed on to the scroll
            // area either.
            EXPECT_EQ(bar->value(), 0) << where;
        }
    }
    EXPECT_EQ(generator.coins, (std::vector<int>{0, 1}));
    EXPECT_TRUE(errors.empty());
}

// A click on a coin in the opened list still picks it and makes its wallet.
TEST_F(MainFormTest, ClickInTheOpenedCoinListPicksTheCoin) {
    auto form = MakeForm();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    auto* coins = Control<QComboBox>(*form, "CoinCombo");
    QTest::mouseClick(coins, Qt::LeftButton);
    QAbstractItemView* list = coins->view();
    ASSERT_TRUE(list->isVisible()) << "the click did not open the list";
    // The list lets go of a release that follows its opening at once (the
    // end of the press that opened it).
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(2, 0)).center());
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(coins->currentIndex(), 2);
    ASSERT_TRUE(form->Wallet());
    EXPECT_EQ(form->Wallet()->coin, 2);
    EXPECT_EQ(generator.coins, (std::vector<int>{0, 2}));
}

// A replaced wallet leaves nothing of it to paste: the clipboard loses the
// address of the wallet that was on screen, whole or as a piece of at least 8
// characters (blanks around it aside), after a new generation, a coin change
// and closing; a shorter piece and an unrelated text stay. The program's own
// generation gives addresses of full length.
TEST_F(MainFormTest, ReplacedWalletLeavesNoCopyOfItsAddress) {
    TMainForm form(GenerateFreshWallet, [this](const QString& message) { errors.push_back(message); });
    auto* coins = Control<QComboBox>(form, "CoinCombo");
    auto* generate = Control<QPushButton>(form, "BitBtn1");
    QClipboard* clipboard = QGuiApplication::clipboard();
    const struct {
        const char* what;
        std::function<QString(const QString& address)> copy;
        // cleared says whether replacing the wallet must empty the clipboard for that copy; pieces
        // of 8 characters or more must go, shorter ones stay.
        bool cleared;
    } copies[] = {
        {"the whole address", [](const QString& address) { return address; }, true},
        {"the address with blanks around it", [](const QString& address) { return " " + address + "\n"; },
         true},
        {"a 10-character piece", [](const QString& address) { return address.mid(5, 10); }, true},
        {"an 8-character piece", [](const QString& address) { return address.mid(20, 8); }, true},
        {"a 7-character piece", [](const QString& address) { return address.mid(20, 7); }, false},
        {"an unrelated text", [](const QString&) { return QString("Pay the rent"); }, false},
    };
    const struct {
        const char* what;
        std::function<void()> replace;
    } replacements[] = {
        {"Generate", [&] { QTest::mouseClick(generate, Qt::LeftButton); }},
        {"a coin change",
         [&] { QTest::keyClick(coins, coins->currentIndex() == 3 ? Qt::Key_Up : Qt::Key_Down); }},
    };
    for (const auto& r : replacements)
        for (const auto& c : copies) {
            ASSERT_TRUE(form.Wallet());
            const QString address = QString::fromStdString(form.Wallet()->address);
            // At least 26 characters keeps mid(20, 8) a full 8-character piece of the address.
            ASSERT_GE(address.size(), 26) << address.toStdString();
            const QString copy = c.copy(address);
            clipboard->setText(copy);
            r.replace();
            ASSERT_NE(QString::fromStdString(form.Wallet()->address), address) << "no new wallet";
            EXPECT_EQ(clipboard->text(), c.cleared ? "" : copy)
                << c.what << " (" << copy.toStdString() << ") after " << r.what;
        }
    // A 10-character piece of the current address, which closing must clear.
    clipboard->setText(QString::fromStdString(form.Wallet()->address).mid(3, 10));
    form.close();
    EXPECT_EQ(clipboard->text(), "") << "a piece of the address after closing";
    EXPECT_TRUE(errors.empty());
}

// At its smallest the window shows every control whole: each inside the
// panel that holds it and inside the window, no two overlapping, and each
// label and button as wide as its text needs. The smallest size is the most a
// person can shrink the window, and never more than its first size.
TEST_F(MainFormTest, SmallestWindowShowsEveryControlWhole) {
    auto form = MakeForm();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // Asking for 1×1 leaves the window at the smallest size its layout allows, which is then
    // compared with minimumSize.
    form->resize(1, 1);
    QCoreApplication::processEvents();
    const QSize smallest = form->size();
    EXPECT_EQ(smallest, form->minimumSize());
    EXPECT_LE(smallest.width(), 768);
    EXPECT_LE(smallest.height(), 533);

    const char* const names[] = {"BitBtn1", "PrintBtn", "PrinterSetupBtn", "Label4",    "ZoomEd",
                                 "BitBtn2", "BitBtn3",  "Label6",          "CoinCombo", "Label1",
                                 "Edit1",   "Label2",   "Edit2",           "Label3",    "Edit3",
                                 "Label5",  "Edit4",    "ScrollBox1",      "StatusBar1"};
    std::vector<std::pair<const char*, QRect>> placed;
    for (const char* name : names) {
        auto* control = Control<QWidget>(*form, name);
        ASSERT_NE(control, nullptr);
        const QRect place = InWindow(control);
        EXPECT_TRUE(control->isVisible()) << name;
        EXPECT_TRUE(form->rect().contains(place))
            << name << " at " << place.x() << "," << place.y() << " " << place.width() << "x"
            << place.height() << " in a window of " << smallest.width() << "x" << smallest.height();
        // Each ancestor up to the window must contain the control, not only its direct panel.
        for (QWidget* holder = control->parentWidget(); holder != form.get();
             holder = holder->parentWidget()) {
            EXPECT_TRUE(InWindow(holder).contains(place))
                << name << " outside " << qPrintable(holder->objectName());
        }
        if (qobject_cast<QLabel*>(control) || qobject_cast<QPushButton*>(control)) {
            // A width below the size hint would cut the caption.
            EXPECT_GE(control->width(), control->sizeHint().width()) << name << " cuts its text";
        }
        // Each control is compared with all earlier ones, so every pair is tested once.
        for (const auto& [other, otherPlace] : placed) {
            EXPECT_FALSE(place.intersects(otherPlace)) << name << " overlaps " << other;
        }
        placed.emplace_back(name, place);
    }
}

TEST_F(MainFormTest, WebButtonsOpenTheTwoSites) {
    UrlRecorder recorder;
    // Addresses with the https scheme go to the recorder instead of the desktop, and the handler
    // is removed again before the checks.
    QDesktopServices::setUrlHandler("https", &recorder, "Open");
    auto form = MakeForm();
    QTest::mouseClick(Control<QPushButton>(*form, "BitBtn2"), Qt::LeftButton);
    QTest::mouseClick(Control<QPushButton>(*form, "BitBtn3"), Qt::LeftButton);
    QDesktopServices::unsetUrlHandler("https");
    EXPECT_EQ(recorder.urls, (std::vector<QString>{"https://bitcoin-hollowmark.example/",
                                                   "https://hollowmark-coin.example/"}));
    // The streamed message is evaluated only when the expectation fails, so front() is called only
    // on a list that has an entry.
    EXPECT_TRUE(errors.empty()) << errors.front().toStdString();
}

} // namespace
} // namespace qn

#include "MainFormTest.moc"
