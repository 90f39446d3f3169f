#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Types.h"

namespace qn {

class IHashResult;
using IHashResultPtr = std::shared_ptr<IHashResult>;

// The outcome of one hash computation: its bytes and views of them.
class IHashResult {
  public:
    virtual ~IHashResult() = default;

    virtual const TBytes& GetBytes() const = 0;
    // The integer views need a result of exactly their width (big-endian);
    // otherwise they raise EInvalidOperationHashException.
    virtual std::uint8_t GetUInt8() const = 0;
    virtual std::uint16_t GetUInt16() const = 0;
    virtual std::uint32_t GetUInt32() const = 0;
    virtual std::int32_t GetInt32() const = 0;
    virtual std::uint64_t GetUInt64() const = 0;
    virtual std::string ToString(bool group = false) const = 0;
    // Byte-wise equality in time that does not depend on where the bytes differ.
    virtual bool Equals(const IHashResult& other) const = 0;
    virtual std::int32_t GetHashCode() const = 0;
};

} // namespace qn
