#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

#include <string>

#include "app/MainForm.h"
#include "tests/app/PrintingWindow.h"
#include "tests/app/WindowControls.h"

// What a print server says of a printer reaches the person through Qt's
// print dialog and the printer's Properties: its location, its make and
// model, and the names of its driver's options (from the description the
// server hands out). A hostile server's markup there shows as the characters
// it is made of, never as a heading or a picture.

namespace qn {
namespace {

using test::ChoosePrinter;
using test::DialogButton;
using test::InProperties;
using test::Visible;

// Markup that, read as rich text, shows a heading and a picture. The option's
// name has no ':' (which ends it in a printer description) and no tag that
// begins with a hex digit (which the description reads as a byte).
const QString Location = "<h1>Big</h1><img src=\"/usr/share/pixmaps/debian-logo.png\">";
const QString Model = "<h1>Model</h1><img src=/usr/share/pixmaps/debian-logo.png>";
const QString OptionName = "<h1>Finishing</h1><img src=/usr/share/pixmaps/debian-logo.png>";

// What a label showed, and how: whether its picture is the one it paints with
// its text as plain text, and (the control that the pictures tell the two
// apart) whether that differs from the one it paints with its text read as
// markup.
struct TShownLabel {
    QString text = "(not shown)";
    bool asText = false;
    bool markupLooksOther = false;
};

QImage PaintedAs(QLabel& label, Qt::TextFormat format) {
    const Qt::TextFormat before = label.textFormat();
    label.setTextFormat(format);
    const QImage painted = label.grab().toImage();
    label.setTextFormat(before);
    return painted;
}

TShownLabel ShownLabel(QLabel* label) {
    if (label == nullptr || !label->isVisible() || label->width() == 0)
        return {};
    const QImage shown = label->grab().toImage();
    const QImage plain = PaintedAs(*label, Qt::PlainText);
    return {label->text(), shown == plain, PaintedAs(*label, Qt::RichText) != plain};
}

class PrinterSetupServerTextTest : public test::PrintingWindowTest {
  protected:
    // A queue "Hostile" whose location, make and model and option name
    // hold markup: the tests' printer description with another make and
    // model and another name of its finishing option.
    void AddHostileQueue() {
        QFile original(QN_SOURCE_DIR "/tests/support/cups/TestPrinter.ppd");
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        QString description = QString::fromLatin1(original.readAll());
        ASSERT_EQ(description.count("*NickName: \"Quillnest test printer\""), 1);
        ASSERT_EQ(description.count("*QnFinish/Finishing:"), 1);
        description.replace("*NickName: \"Quillnest test printer\"", "*NickName: \"" + Model + "\"");
        description.replace("*QnFinish/Finishing:", "*QnFinish/" + OptionName + ":");
        QFile hostile(folder.filePath("hostile.ppd"));
        ASSERT_TRUE(hostile.open(QIODevice::WriteOnly));
        ASSERT_EQ(hostile.write(description.toLatin1()), description.toLatin1().size());
        hostile.close();
        ASSERT_NO_FATAL_FAILURE(server->AddQueue("Hostile", {"-P", hostile.fileName(), "-L", Location}));
    }
};

// The printer's location and its make and model in the print dialog, and
// the name of its driver's option on the Advanced page of its Properties.
TEST_F(PrinterSetupServerTextTest, WhatTheServerSaysShowsAsText) {
    ASSERT_NO_FATAL_FAILURE(StartPrintServer());
    if (IsSkipped())
        return;
    ASSERT_NO_FATAL_FAILURE(AddHostileQueue());
    auto form = MakeForm();
    TShownLabel location, model, option;
    PrinterSetupAndOk(*form, [&](QDialog& dialog) {
        ChoosePrinter(dialog, "Hostile");
        location = ShownLabel(Visible<QLabel>(dialog, "location"));
        model = ShownLabel(Visible<QLabel>(dialog, "type"));
        InProperties(dialog, [&](QDialog& sheet) {
            auto* tabs = Visible<QTabWidget>(sheet, "tabs");
            auto* advanced = sheet.findChild<QWidget*>("cupsPropertiesPage");
            ASSERT_TRUE(tabs != nullptr && advanced != nullptr);
            tabs->setCurrentWidget(advanced);
            for (QLabel* label : advanced->findChildren<QLabel*>())
                if (label->text().contains("Finishing")) {
                    // Laid out once the page shows.
                    EXPECT_TRUE(QTest::qWaitFor([label] { return label->width() > 0; }, 5000))
                        << "the option's label was never laid out";
                    option = ShownLabel(label);
                }
            QTest::mouseClick(DialogButton(sheet, QDialogButtonBox::Cancel), Qt::LeftButton);
        });
    });
    const struct {
        const char* what;
        const TShownLabel& shown;
        const QString& said;
    } rows[] = {
        {"the location", location, Location},
        {"the make and model", model, Model},
        {"the option's name", option, OptionName},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.shown.text, row.said);
        EXPECT_TRUE(row.shown.asText) << "shown as rich text: " << row.shown.text.toStdString();
        EXPECT_TRUE(row.shown.markupLooksOther) << "the pictures cannot tell markup from text";
    }
    EXPECT_TRUE(errors.empty());
}

} // namespace
} // namespace qn
