/*
 * Prints a QString for GoogleTest as quoted UTF-8 text.
 */
#include "tests/support/qt/QStringPrinter.h"

void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
