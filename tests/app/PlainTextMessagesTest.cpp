#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <string>

#include "app/MainForm.h"
#include "tests/app/WindowControls.h"
#include "tests/wallet/ExampleWallets.h"

// Texts from outside (a file name, a print server's refusal, an error of the
// system) reach the person through the window's own message boxes, which show
// them as they stand: markup shows as its characters, never as a heading or a
// picture.

namespace qn {
namespace {

using test::Control;
using test::WhenDialogOpens;

// A name made to look like a success and to load a picture if read as markup;
// its slashes make folders of its pieces.
const QString Markup = "<h1>Printed successfully.</h1><img src=\"/usr/share/pixmaps/debian-logo.png\">";

// What the person saw in a message box: its text and how its label shows it.
struct TShownBox {
    QString text;
    Qt::TextFormat format = Qt::RichText;
    bool seen = false;
};

// Records the next message box and closes it with the button.
void WhenBoxOpens(TShownBox& shown, QMessageBox::StandardButton button) {
    WhenDialogOpens("QMessageBox", [&shown, button](QDialog& dialog) {
        auto& box = static_cast<QMessageBox&>(dialog);
        auto* label = box.findChild<QLabel*>("qt_msgbox_label");
        shown.seen = label != nullptr && label->isVisible();
        if (label != nullptr) {
            shown.text = label->text();
            shown.format = label->textFormat();
        }
        QTest::mouseClick(box.button(button), Qt::LeftButton);
    });
}

// The window with its own message boxes (the default error reporter), printing
// to a file whose name holds markup: the question before replacing it, and the
// error when its folder is missing, show the name's tags as text.
TEST(PlainTextMessagesTest, MessageBoxesShowMarkupAsText) {
    QTemporaryDir folder;
    const QString existing = folder.filePath(Markup + ".pdf");
    ASSERT_TRUE(QDir(folder.path()).mkpath(QFileInfo(existing).path()));
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    TMainForm form([](int coin) { return test::ExampleWallets[coin]; });
    const struct {
        const char* what;
        QString file;
        QMessageBox::StandardButton answer;
    } rows[] = {
        {"the question before replacing a file", existing, QMessageBox::No},
        {"the error of a missing folder", folder.filePath(Markup + "/wallet.pdf"), QMessageBox::Ok},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        form.Printer().setOutputFormat(QPrinter::PdfFormat);
        form.Printer().setOutputFileName(row.file);
        TShownBox shown;
        WhenBoxOpens(shown, row.answer);
        QTest::mouseClick(Control<QPushButton>(form, "PrintBtn"), Qt::LeftButton);
        ASSERT_TRUE(shown.seen) << "no message box was shown";
        EXPECT_TRUE(shown.text.contains(Markup)) << shown.text.toStdString();
        EXPECT_EQ(shown.format, Qt::PlainText) << shown.text.toStdString();
    }
}

} // namespace
} // namespace qn
