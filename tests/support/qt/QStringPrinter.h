#pragma once

#include <QString>

#include <ostream>

// How GoogleTest prints a QString in a failed check: as its text, in UTF-8
// between double quotes. GoogleTest finds it through the argument's own
// namespace, the global one, so it is declared there, and defined once for
// every test program. The compiler includes this header first in every source
// of a test program that links qn_test_qstring, so that all of a program's
// checks print through this one definition.
void PrintTo(const QString& text, std::ostream* out);
