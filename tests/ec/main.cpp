/*
 * Runs the elliptic-curve tests with the core and EC modules registered in a scope that stays
 * alive while every test runs.
 */
#include <gtest/gtest.h>

#include "core/CoreModules.h"
#include "ec/EcModules.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    qn::TModuleSequence modules;
    qn::AddCoreModules(modules);
    qn::AddEcModules(modules);
    qn::TModuleScope scope(modules);
    return RUN_ALL_TESTS();
}
