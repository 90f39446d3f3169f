// Takes a picture of the main window with the wallet page of each coin, for
// looking at the page as the user sees it. Key pairs come from the example
// wallets, never from the program's generation: the pictures show no real keys.
//   window_pictures <out-folder>   writes window-coin0.png ... window-coin3.png
//                                  and the whole preview page-coin0.png ... page-coin3.png

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTest>

#include <cstdio>

#include "app/MainForm.h"
#include "app/ProgramModules.h"
#include "platform/qt/TahomaFaces.h"
#include "tests/wallet/ExampleWallets.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_pictures <out-folder>\n");
        return 2;
    }
    auto modules = qn::ProgramModules();
    qn::TModuleScope scope(modules);
    QApplication application(argc, argv);
    qn::RegisterTahomaFaces();
    const QDir out(QString::fromLocal8Bit(argv[1]));
    int failures = 0;
    for (int coin = 0; coin < 4; ++coin) {
        qn::TMainForm window([](int picked) { return qn::test::ExampleWallets[picked]; },
                             [&failures](const QString& message) {
                                 std::fprintf(stderr, "error: %s\n", qPrintable(message));
                                 ++failures;
                             });
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return 1;
        window.findChild<QComboBox*>("CoinCombo")->setCurrentIndex(coin);
        QTest::qWait(300);
        const QString file = out.filePath(QString("window-coin%1.png").arg(coin));
        if (!window.grab().save(file))
            return 1;
        std::printf("%s\n", qPrintable(file));
        const QString page = out.filePath(QString("page-coin%1.png").arg(coin));
        if (!window.findChild<QWidget*>("PaintBox1")->grab().save(page))
            return 1;
        std::printf("%s\n", qPrintable(page));
    }
    return failures == 0 ? 0 : 1;
}
