// The program's window in a process of its own, for the memory test. It makes
// five wallets as a person would (the one at start-up, the generate button,
// two coin picks, the generate button again), lets the preview paint each one,
// and writes each wallet's texts to standard output as soon as it is shown:
//   wallet
//   <address>
//   <key 1>
//   <key 2, or an empty line>
// Then it writes "ready" and idles until its standard input closes, while the
// test reads its memory. The keys are made for the test and thrown away; they
// go nowhere but through this pipe to the test, written straight from the
// window's own wallet so that the probe makes no copy of them.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>

#include "app/MainForm.h"
#include "app/ProgramModules.h"
#include "platform/ModuleSequence.h"
#include "platform/qt/TahomaFaces.h"
#include "tests/app/process/probe/ProbeOutput.h"

namespace {

using qn::test::Write;

// Runs the event loop for a while and renders the whole window, so that the
// fields and the preview (texts and QR codes of the wallet) are painted.
void Settle(qn::TMainForm& window) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    window.grab();
}

void Report(const qn::TMainForm& window) {
    const qn::TWallet& wallet = *window.Wallet();
    Write("wallet\n");
    for (const std::string* text : {&wallet.address, &wallet.key1, &wallet.key2}) {
        Write(*text);
        Write("\n");
    }
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    auto modules = qn::ProgramModules();
    qn::TModuleScope scope(modules);
    QApplication application(argc, argv);
    qn::RegisterTahomaFaces(); // as the program does
    qn::TMainForm window;
    window.show();
    Settle(window);
    if (!window.Wallet())
        return 2;
    Report(window);
    auto* generate = window.findChild<QPushButton*>("BitBtn1");
    auto* coins = window.findChild<QComboBox*>("CoinCombo");
    const std::function<void()> steps[] = {
        [generate] { generate->click(); },
        [coins] { coins->setCurrentIndex(2); },
        [coins] { coins->setCurrentIndex(1); },
        [generate] { generate->click(); },
    };
    for (const auto& step : steps) {
        step();
        Settle(window);
        Report(window);
    }
    qn::test::IdleUntilInputCloses();
    return 0;
}
