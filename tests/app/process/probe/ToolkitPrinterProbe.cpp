// The toolkit's printer in a process of the toolkit's alone, for the control
// run of the password prompt test: no code of the program, so the password
// prompt that the toolkit's print support sets up stays in force. As the
// program does before the toolkit asks, it asks the print server ($CUPS_SERVER)
// one question first, on a connection of its own; then it makes the
// toolkit's printer, which lists the printers and looks up the default one,
// and shows a window titled "Toolkit printer".
#include <QApplication>
#include <QPrinter>
#include <QWidget>

#include <cups/cups.h>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    http_t* connection =
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 10000, nullptr);
    if (connection == nullptr)
        return 2;
    ippDelete(cupsDoRequest(connection, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/"));
    httpClose(connection);
    const QPrinter printer;
    QWidget window;
    window.setWindowTitle("Toolkit printer");
    window.resize(300, 100);
    window.show();
    return application.exec();
}
