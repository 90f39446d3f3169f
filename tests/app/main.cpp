#include <gtest/gtest.h>

#include <QApplication>

#include <cstring>

#include "PrintCopyChild.h"

#include "app/ProgramModules.h"
#include "app/TahomaFaces.h"

// The window tests need an application object. They run headless unless the
// caller asks for another platform (also when CTest lists them).
int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    auto modules = qn::ProgramModules();
    qn::TModuleScope scope(modules);
    QApplication application(argc, argv);
    qn::RegisterTahomaFaces(); // as the program does
    if (argc > 1 && std::strcmp(argv[1], qn::PrintCopyChildArgument) == 0)
        return qn::RunPrintCopyChild();
    return RUN_ALL_TESTS();
}
