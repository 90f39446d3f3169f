#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "StatusLineChild.h"
#include "app/MainForm.h"
#include "app/ProgramModules.h"
#include "platform/ModuleSequence.h"
#include "tests/app/process/ChildWindow.h"
#include "tests/app/process/DesktopSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/wallet/ExampleWallets.h"

// A long message in the status bar is read whole, in every size the window
// opens at: on a usual screen, on a small one where the window opens at its
// smallest, and at QT_SCALE_FACTOR=2, each with a window manager (openbox)
// that frames the window. The message is the program's own, at start-up,
// where its print server (a socket with a long name) cannot be reached.

namespace qn {
namespace {

using namespace test;

// What of message the status bar of form lets a person read: where a label
// in the bar holds it, the whole of it when the label is tall enough for all
// its lines and lies inside the window, else what its first line holds;
// where the bar shows it itself (on one line), as much of it as fits in the
// room left of the bar's permanent widgets.
QString ReadableStatus(TMainForm& form) {
    QStatusBar& bar = *form.statusBar();
    for (const QLabel* label : bar.findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        const QRect place(label->mapTo(&form, QPoint(0, 0)), label->size());
        if (label->height() >= label->heightForWidth(label->width()) && form.rect().contains(place))
            return label->text();
        return "(cut) " + label->fontMetrics().elidedText(label->text(), Qt::ElideNone, label->width());
    }
    int room = bar.width();
    for (const QWidget* item : bar.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (item->isVisible() && item->x() > 0)
            room = std::min(room, item->x());
    const QString message = bar.currentMessage();
    const QFontMetrics metrics = bar.fontMetrics();
    qsizetype shown = message.size();
    while (shown > 0 && metrics.horizontalAdvance(message.left(shown)) > room)
        --shown;
    return message.left(shown);
}

} // namespace

int RunStatusLineChild(int argc, char** argv) {
    if (argc != 2)
        return 2;
    TModuleSequence modules = ProgramModules();
    TModuleScope scope(modules);
    int applicationArgc = 1;
    QApplication application(applicationArgc, argv);
    TMainForm form([](int coin) { return test::ExampleWallets[coin]; });
    form.show();
    // Once the window is on the screen and has kept its size for half a
    // second (the window manager frames it, and the program may then fit it).
    QRect last;
    int same = 0;
    const auto started = std::chrono::steady_clock::now();
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        if (std::chrono::steady_clock::now() - started > 30s)
            std::_Exit(99);
        const bool exposed = form.windowHandle() != nullptr && form.windowHandle()->isExposed();
        same = exposed && form.geometry() == last ? same + 1 : 0;
        last = form.geometry();
        if (same < 10)
            return;
        std::printf("window %dx%d\nreadable %s\n", form.width(), form.height(),
                    ReadableStatus(form).toLocal8Bit().constData());
        std::fflush(stdout);
        std::_Exit(0);
    });
    ticks.start(50);
    return application.exec();
}

namespace {

TEST(StatusLine, ALongMessageIsReadWholeInEverySizeTheWindowOpensAt) {
    const std::string server = "/tmp/quillnest-no-print-server-here/a-socket-with-a-long-name-that-no-print-"
                               "server-has-ever-listened-on/cups.sock";
    const std::string message = "The printers could not be looked up: the print server on this computer (" +
                                server + ") cannot be reached. Printer setup and Print ask it again.";
    const struct {
        const char* screen;
        const char* scale;
    } rows[] = {{"1024x768x24", "1"}, {"800x480x24", "1"}, {"1600x1000x24", "2"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.screen) + " at QT_SCALE_FACTOR=" + row.scale);
        const TVirtualDisplay display(row.screen);
        TChildProcess manager({"openbox"},
                              {{"DISPLAY", display.Name()}, {"DBUS_SESSION_BUS_ADDRESS", "disabled:"}});
        ASSERT_TRUE(WindowManagerRuns(display.Name())) << manager.Errors();
        TEnvironmentChanges environment = ProgramEnvironment(display.Name());
        environment["QT_SCALE_FACTOR"] = row.scale;
        environment["CUPS_SERVER"] = server;
        TChildProcess child({ThisProgram(), StatusLineChildArgument}, environment);
        const std::optional<TChildEnd> end = child.Wait(60s);
        ASSERT_TRUE(end && end->exited && end->status == 0)
            << (end ? end->ToString() : "still running") << "\n"
            << child.Output() << child.Errors();
        EXPECT_EQ(Reported(child.Output(), "readable"), message)
            << "in a window of " << Reported(child.Output(), "window");
    }
}

} // namespace
} // namespace qn
