#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/MainForm.h"
#include "tests/app/WindowControls.h"
#include "tests/wallet/ExampleWallets.h"

// The window reads right for every person: in a dark theme, through a
// screen reader, and where no web browser can be opened.

namespace qn {
namespace {

using test::Control;

// WCAG 2's relative luminance of a colour and the contrast ratio of two
// colours (1 for the same colour, 21 for black on white); 4.5 is the least
// that WCAG's level AA asks for normal text.
double Luminance(const QColor& colour) {
    auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
    const double lighter = std::max(Luminance(a), Luminance(b));
    const double darker = std::min(Luminance(a), Luminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}

constexpr double LeastContrast = 4.5;

// A dark desktop theme's palette: light text on dark backgrounds.
QPalette DarkPalette() {
    QPalette dark;
    const QColor window(53, 53, 53), base(42, 42, 42), light(240, 240, 240);
    dark.setColor(QPalette::Window, window);
    dark.setColor(QPalette::WindowText, light);
    dark.setColor(QPalette::Base, base);
    dark.setColor(QPalette::AlternateBase, window);
    dark.setColor(QPalette::Text, light);
    dark.setColor(QPalette::Button, window);
    dark.setColor(QPalette::ButtonText, light);
    dark.setColor(QPalette::PlaceholderText, QColor(160, 160, 160));
    return dark;
}

// The application's palette as the test sets it, put back when it ends.
class TAppPalette {
  public:
    explicit TAppPalette(const QPalette& palette) : FOld(QApplication::palette()) {
        QApplication::setPalette(palette);
    }
    ~TAppPalette() { QApplication::setPalette(FOld); }
    TAppPalette(const TAppPalette&) = delete;
    TAppPalette& operator=(const TAppPalette&) = delete;

  private:
    QPalette FOld;
};

TMainForm* NewForm(std::vector<QString>& errors) {
    return new TMainForm([](int coin) { return test::ExampleWallets[coin]; },
                         [&errors](const QString& message) { errors.push_back(message); });
}

// Every control of the window that sets its own background sets a text colour
// that reads on it, in a dark theme chosen before the window opens and in one
// chosen while it is open; the caption field is one of them and keeps its
// pale yellow.
TEST(WindowReadingTest, TextReadsOnEveryOwnBackgroundInADarkTheme) {
    for (const bool themeFirst : {true, false}) {
        SCOPED_TRACE(themeFirst ? "dark theme at start" : "dark theme chosen while the window is open");
        std::vector<QString> errors;
        std::unique_ptr<TMainForm> form(themeFirst ? nullptr : NewForm(errors));
        const TAppPalette dark(DarkPalette());
        if (themeFirst)
            form.reset(NewForm(errors));
        QStringList checked;
        for (QWidget* control : form->findChildren<QWidget*>()) {
            const QPalette& palette = control->palette();
            for (const auto& [background, text] : {std::pair{QPalette::Base, QPalette::Text},
                                                   std::pair{QPalette::Window, QPalette::WindowText}}) {
                if (!palette.isBrushSet(QPalette::Active, background) ||
                    palette.color(background) == QApplication::palette().color(background))
                    continue;
                checked << control->objectName();
                EXPECT_GE(Contrast(palette.color(text), palette.color(background)), LeastContrast)
                    << control->objectName().toStdString() << ": text "
                    << palette.color(text).name().toStdString() << " on "
                    << palette.color(background).name().toStdString();
            }
        }
        EXPECT_TRUE(checked.contains("Edit4")) << checked.join(", ").toStdString();
        EXPECT_EQ(Control<QWidget>(*form, "Edit4")->palette().color(QPalette::Base), QColor(255, 255, 191));
    }
}

// A screen reader names each field by the label beside it: the label is the
// field's own, and a field that has a name of its own (every one but the coin
// list, which is named by the coin shown) takes the label's text.
TEST(WindowReadingTest, EveryFieldIsNamedByItsLabel) {
    std::vector<QString> errors;
    std::unique_ptr<TMainForm> form(NewForm(errors));
    const struct {
        const char* field;
        const char* label;
        bool named;
    } fields[] = {
        {"ZoomEd", "Label4", true}, {"CoinCombo", "Label6", false}, {"Edit1", "Label1", true},
        {"Edit2", "Label2", true},  {"Edit3", "Label3", true},      {"Edit4", "Label5", true},
    };
    for (const auto& f : fields) {
        SCOPED_TRACE(f.field);
        auto* field = Control<QWidget>(*form, f.field);
        auto* label = Control<QLabel>(*form, f.label);
        QAccessibleInterface* reading = QAccessible::queryAccessibleInterface(field);
        ASSERT_NE(reading, nullptr);
        QStringList labelledBy;
        for (const auto& [other, relation] : reading->relations(QAccessible::Label))
            labelledBy << (other->object() ? other->object()->objectName() : QString("(none)"));
        EXPECT_EQ(labelledBy, QStringList{f.label});
        if (f.named) {
            EXPECT_EQ(reading->text(QAccessible::Name), label->text());
        }
    }
}

// Where a web site cannot be opened, a message says so and gives its address.
// The desktop is one where opening fails: its handler of web addresses has no
// method to open them (MainFormTest's WebButtonsOpenTheTwoSites is the same
// click on a desktop that opens them, with nothing reported).
TEST(WindowReadingTest, AWebSiteThatCannotBeOpenedIsReportedWithItsAddress) {
    const struct {
        const char* button;
        const char* address;
    } buttons[] = {{"BitBtn2", "https://bitcoin-hollowmark.example/"},
                   {"BitBtn3", "https://hollowmark-coin.example/"}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.button);
        std::vector<QString> errors;
        std::unique_ptr<TMainForm> form(NewForm(errors));
        QObject noBrowser;
        QDesktopServices::setUrlHandler("https", &noBrowser, "OpenInABrowser");
        QTest::mouseClick(Control<QPushButton>(*form, b.button), Qt::LeftButton);
        QDesktopServices::unsetUrlHandler("https");
        ASSERT_EQ(errors.size(), 1u) << "nothing was said";
        EXPECT_TRUE(errors[0].startsWith("No web browser could be opened")) << errors[0].toStdString();
        EXPECT_TRUE(errors[0].contains(b.address)) << errors[0].toStdString();
    }
}

} // namespace
} // namespace qn
