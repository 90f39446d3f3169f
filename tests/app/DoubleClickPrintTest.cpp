#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpontaneKeyEvent>
#include <QStyleHints>
#include <QTest>
#include <QTimer>

#include <string>

#include "app/MainForm.h"
#include "tests/app/PrintingWindow.h"
#include "tests/app/WindowControls.h"

// A double-click on "Print paper wallet" makes one print: the second press,
// within the desktop's double-click interval of the first, is not a second
// print, whatever the destination. A second click after the interval prints
// again.

namespace qn {
namespace {

using test::Control;

constexpr const char* Queue = "QuillnestA4";

class DoubleClickPrintTest : public test::PrintingWindowTest {
  protected:
    // Clicks the button twice, gap milliseconds apart both by the clock and
    // by the events' time stamps, as the window system delivers a person's
    // clicks: a second press within the double-click interval comes with its
    // double-click event. The window runs between the clicks.
    static void ClickTwice(QPushButton* button, int gap) {
        const quint64 first = quint64(QTest::lastMouseTimestamp) + 10000;
        const bool doubleClick = gap < QGuiApplication::styleHints()->mouseDoubleClickInterval();
        Click(button, first, false);
        QTest::qWait(gap);
        Click(button, first + quint64(gap), doubleClick);
        QTest::lastMouseTimestamp = int(first) + gap + 10000; // QTest's later clicks come well after
    }
    static void Click(QPushButton* button, quint64 at, bool doubleClick) {
        const QPointF where = QRectF(button->rect()).center();
        const QPointF global = button->mapToGlobal(where);
        const auto send = [&](QEvent::Type type, Qt::MouseButtons held) {
            QMouseEvent event(type, where, global, Qt::LeftButton, held, Qt::NoModifier);
            event.setTimestamp(at);
            QSpontaneKeyEvent::setSpontaneous(&event);
            QApplication::instance()->notify(button, &event);
        };
        send(QEvent::MouseButtonPress, Qt::LeftButton);
        if (doubleClick)
            send(QEvent::MouseButtonDblClick, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
    }
    // The gaps of a double-click, and one past the interval: two prints.
    static std::vector<std::pair<int, int>> GapsAndPrints() {
        const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
        return {{60, 1}, {150, 1}, {300, 1}, {interval + 300, 2}};
    }
};

// A printer: the page goes to the tests' print server once per double-click
// (a hand-over there ends in some 70 ms, before the second click).
TEST_F(DoubleClickPrintTest, ADoubleClickPrintsOneJob) {
    ASSERT_NO_FATAL_FAILURE(StartPrintServer());
    if (IsSkipped())
        return;
    for (const auto& [gap, prints] : GapsAndPrints()) {
        SCOPED_TRACE(std::to_string(gap) + " ms between the clicks");
        errors.clear();
        auto form = MakeForm();
        ASSERT_EQ(form->Printer().printerName(), Queue);
        auto* print = Control<QPushButton>(*form, "PrintBtn");
        const qsizetype before = server->Jobs(Queue).size();
        ClickTwice(print, gap);
        ASSERT_TRUE(QTest::qWaitFor([print] { return print->isEnabled(); }, 60000));
        EXPECT_TRUE(errors.empty()) << errors.front().toStdString();
        EXPECT_EQ(server->Jobs(Queue).size() - before, prints) << server->Log();
    }
}

// A PDF file: written once per double-click; the second click does not ask
// to replace the file just written. After the interval it asks (answered Yes
// here) and writes it again.
TEST_F(DoubleClickPrintTest, ADoubleClickWritesThePdfFileOnce) {
    for (const auto& [gap, prints] : GapsAndPrints()) {
        SCOPED_TRACE(std::to_string(gap) + " ms between the clicks");
        errors.clear();
        auto form = MakeForm();
        const QString file = folder.filePath(QString("wallet-%1.pdf").arg(gap));
        form->Printer().setOutputFormat(QPrinter::PdfFormat);
        form->Printer().setOutputFileName(file);
        int asked = 0;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&asked] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ++asked;
                box->button(QMessageBox::Yes)->click();
            }
        });
        answer.start(10);
        ClickTwice(Control<QPushButton>(*form, "PrintBtn"), gap);
        EXPECT_TRUE(errors.empty()) << errors.front().toStdString();
        EXPECT_TRUE(QFileInfo::exists(file));
        EXPECT_EQ(1 + asked, prints) << "writes of the file";
    }
}

} // namespace
} // namespace qn
