#include <gtest/gtest.h>

#include "core/CoreModules.h"
#include "ec/EcModules.h"
#include "tests/support/PrintSystem.h"
#include "wallet/WalletModules.h"

// Like every test program, away from the machine's print system.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    qn::test::KeepAwayFromThePrintSystem();
    qn::TModuleSequence modules;
    qn::AddCoreModules(modules);
    qn::AddEcModules(modules);
    qn::AddWalletModules(modules);
    qn::TModuleScope scope(modules);
    return RUN_ALL_TESTS();
}
