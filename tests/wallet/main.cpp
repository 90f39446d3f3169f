#include <gtest/gtest.h>

#include "tests/support/PrintSystem.h"
#include "wallet/WalletModules.h"

// Like every test program, away from the machine's print system.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    qn::test::KeepAwayFromThePrintSystem();
    auto modules = qn::WalletModules();
    qn::TModuleScope scope(modules);
    return RUN_ALL_TESTS();
}
