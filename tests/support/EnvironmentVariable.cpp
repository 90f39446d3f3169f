/*
 * Sets a variable of this process's environment on construction and puts it back on destruction:
 * the old value read with getenv is kept in FOld, and a variable that was unset is unset again.
 */
#include "tests/support/EnvironmentVariable.h"

#include <cstdlib>

namespace qn::test {

TEnvironmentVariable::TEnvironmentVariable(std::string name, const std::optional<std::string>& value)
    : FName(std::move(name)) {
    if (const char* old = std::getenv(FName.c_str()))
        FOld = old;
    Set(value);
}

TEnvironmentVariable::~TEnvironmentVariable() {
    Set(FOld);
}

void TEnvironmentVariable::Set(const std::optional<std::string>& value) const {
    if (value)
        setenv(FName.c_str(), value->c_str(), 1);
    else
        unsetenv(FName.c_str());
}

} // namespace qn::test
