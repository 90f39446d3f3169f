#include <QGuiApplication>

#include "platform/qt/TahomaFaces.h"
#include "tests/support/qt/QtTestMain.h"
#include "wallet/WalletModules.h"

// The page's tests run over the wallet's modules, with an application object
// for fonts and images and the program's fonts, away from the machine's print
// system.
int main(int argc, char** argv) {
    qn::test::UsePrivateRuntimeFolder();
    qn::test::KeepAwayFromThePrintSystem();
    auto modules = qn::WalletModules();
    qn::TModuleScope scope(modules);
    return qn::test::RunQtTestProgram<QGuiApplication>(argc, argv, [] {
        qn::RegisterTahomaFaces(); // as the program does
        return RUN_ALL_TESTS();
    });
}
