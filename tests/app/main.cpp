#include <QApplication>

#include <cstring>

#include "PrintChildren.h"

#include "app/ProgramModules.h"
#include "platform/qt/TahomaFaces.h"
#include "print/PrinterHandOver.h"
#include "tests/support/PrintSystem.h"
#include "tests/support/qt/QtTestMain.h"

// The window tests run over the program's modules, with the widgets'
// application object and the program's fonts, in a process with a private
// runtime folder, kept away from the machine's print system (a test that
// prints to a printer starts a print server of its own). The same program is
// the child of the printing tests when started with one of their arguments; a
// child keeps the runtime folder (or none), the print server and the print
// settings that its test gave it.
int main(int argc, char** argv) {
    const bool child = argc > 1 && (std::strcmp(argv[1], qn::PrinterCopyInMemoryChildArgument) == 0 ||
                                    std::strcmp(argv[1], qn::PrintToPrinterChildArgument) == 0 ||
                                    std::strcmp(argv[1], qn::SavedOptionsChildArgument) == 0 ||
                                    std::strcmp(argv[1], qn::PrintBoundsChildArgument) == 0);
    if (!child) {
        qn::test::UsePrivateRuntimeFolder();
        qn::test::KeepAwayFromThePrintSystem();
    }
    auto modules = qn::ProgramModules();
    qn::TModuleScope scope(modules);
    return qn::test::RunQtTestProgram<QApplication>(argc, argv, [&argc, argv] {
        qn::RegisterTahomaFaces(); // as the program does
        if (argc > 1 && std::strcmp(argv[1], qn::PrinterCopyInMemoryChildArgument) == 0)
            return qn::RunPrinterCopyInMemoryChild();
        if (argc > 1 && std::strcmp(argv[1], qn::PrintToPrinterChildArgument) == 0)
            return qn::RunPrintToPrinterChild(QCoreApplication::arguments().mid(2));
        if (argc > 1 && std::strcmp(argv[1], qn::SavedOptionsChildArgument) == 0)
            return qn::RunSavedOptionsChild(QCoreApplication::arguments().mid(2));
        if (argc > 1 && std::strcmp(argv[1], qn::PrintBoundsChildArgument) == 0)
            return qn::RunPrintBoundsChild(QCoreApplication::arguments().mid(2));
        const int failed = RUN_ALL_TESTS();
        // Hand-overs that windows let go of end before the application does.
        qn::TPrinterHandOver::EndAll();
        return failed;
    });
}
