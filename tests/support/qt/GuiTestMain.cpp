// The main of the test programs that need the application object only for
// fonts, images and printing to PDF files.
#include <QGuiApplication>

#include "tests/support/qt/QtTestMain.h"

int main(int argc, char** argv) {
    return qn::test::RunQtTestProgram<QGuiApplication>(argc, argv);
}
