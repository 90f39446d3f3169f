#pragma once

#include <string>

namespace qn::test {

// Runs a python3 script with the given text on its standard input and returns
// what it printed. Used for independent reference values; fails the test on a
// non-zero exit.
std::string RunPython(const std::string& script, const std::string& input = "");

} // namespace qn::test
