#include <QApplication>

#include "app/MainForm.h"
#include "app/ProgramModules.h"
#include "app/TahomaFaces.h"

// Starts the modules in their order, shows the window and runs the event loop
// until the window closes; the modules shut down in reverse order on return.
int main(int argc, char** argv) {
    auto modules = qn::ProgramModules();
    qn::TModuleScope scope(modules);
    QApplication application(argc, argv);
    qn::RegisterTahomaFaces();
    qn::TMainForm window;
    window.show();
    return application.exec();
}
