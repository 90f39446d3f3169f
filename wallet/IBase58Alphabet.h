#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace qn {

// A Base58 alphabet: 58 distinct characters, the first standing for digit 0.
class IBase58Alphabet {
  public:
    virtual ~IBase58Alphabet() = default;

    virtual std::string GetValue() const = 0;
    // The digit of c; a character outside the alphabet raises
    // EInvalidOperationBaseEncodingException.
    virtual std::int32_t GetSelf(char16_t c) const = 0;
};

using IBase58AlphabetPtr = std::shared_ptr<IBase58Alphabet>;

} // namespace qn
