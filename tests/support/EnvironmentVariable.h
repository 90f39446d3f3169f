#pragma once

#include <optional>
#include <string>

namespace qn::test {

// An environment variable of this process as the test sets it (a value, or
// unset with nothing), put back as it was when the object ends.
class TEnvironmentVariable {
  public:
    TEnvironmentVariable(std::string name, const std::optional<std::string>& value);
    ~TEnvironmentVariable();
    TEnvironmentVariable(const TEnvironmentVariable&) = delete;
    TEnvironmentVariable& operator=(const TEnvironmentVariable&) = delete;

  private:
    void Set(const std::optional<std::string>& value) const;

    std::string FName;
    std::optional<std::string> FOld;
};

} // namespace qn::test
