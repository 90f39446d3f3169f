#include <QGuiApplication>

#include <cstring>

#include "tests/print/PdfFileChild.h"
#include "tests/print/ServerNameChild.h"
#include "tests/support/qt/QtTestMain.h"

// The print tests run with an application object for the PDF writer, in a
// process with a private runtime folder, away from the machine's print
// system. The same program is PdfFileTest's child when started with its
// argument; the child keeps the runtime folder that its test gave it.
int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], qn::PdfFileChildArgument) == 0)
        return qn::test::RunQtTestProgram<QGuiApplication>(
            argc, argv, [] { return qn::RunPdfFileChild(QCoreApplication::arguments().mid(2)); });
    // Before any thread: it enters a mount namespace of its own.
    if (argc > 1 && std::strcmp(argv[1], qn::ServerNameChildArgument) == 0) {
        QStringList arguments;
        for (int i = 2; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        return qn::RunServerNameChild(arguments);
    }
    return qn::test::RunQtTestProgram<QGuiApplication>(argc, argv);
}
