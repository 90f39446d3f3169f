#include <QApplication>

#include <cstring>

#include "PrintCopyChild.h"

#include "app/ProgramModules.h"
#include "app/TahomaFaces.h"
#include "tests/support/qt/QtTestMain.h"

// The window tests run over the program's modules, with the widgets'
// application object and the program's fonts. The same program is the child
// of the print-copy test when started with its argument.
int main(int argc, char** argv) {
    auto modules = qn::ProgramModules();
    qn::TModuleScope scope(modules);
    return qn::test::RunQtTestProgram<QApplication>(argc, argv, [&argc, argv] {
        qn::RegisterTahomaFaces(); // as the program does
        if (argc > 1 && std::strcmp(argv[1], qn::PrintCopyChildArgument) == 0)
            return qn::RunPrintCopyChild();
        return RUN_ALL_TESTS();
    });
}
