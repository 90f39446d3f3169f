#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>

#include "core/encoding/TextEncoding.h"
#include "core/hash/IHashResult.h"

namespace qn {

class IHash;
using IHashPtr = std::shared_ptr<IHash>;

// A hash object: fed with bytes in any number of pieces, finished into an
// IHashResult. A new object must be initialised (Initialize or any Compute
// operation) before it is fed. One thread at a time.
class IHash {
  public:
    virtual ~IHash() = default;

    virtual std::string GetName() const = 0;
    virtual std::int32_t GetBlockSize() const = 0;
    virtual std::int32_t GetHashSize() const = 0;
    virtual std::int32_t GetBufferSize() const = 0;
    // The chunk size for memory and streams; below 1 raises EArgumentHashException.
    virtual void SetBufferSize(std::int32_t value) = 0;

    // Each Compute operation initialises first, discarding unfinished input.
    virtual IHashResultPtr ComputeString(std::string_view text, TTextEncoding encoding) = 0;
    virtual IHashResultPtr ComputeBytes(const TBytes& data) = 0;
    virtual IHashResultPtr ComputeUntyped(const void* data, std::int64_t length) = 0;
    virtual IHashResultPtr ComputeStream(std::istream* stream, std::int64_t length = -1) = 0;
    virtual IHashResultPtr ComputeFile(const std::string& fileName, std::int64_t from = 0,
                                       std::int64_t length = -1) = 0;

    virtual void Initialize() = 0;
    virtual void TransformBytes(const TBytes& data) = 0;
    virtual void TransformBytes(const TBytes& data, std::int32_t index) = 0;
    // Feeds data[index .. index + length); a range outside the array raises
    // EIndexOutOfRangeHashException.
    virtual void TransformBytes(const TBytes& data, std::int32_t index, std::int32_t length) = 0;
    virtual void TransformUntyped(const void* data, std::int64_t length) = 0;
    // Finishes the message, returns its digest and initialises the object again.
    virtual IHashResultPtr TransformFinal() = 0;
    virtual void TransformString(std::string_view text, TTextEncoding encoding) = 0;
    // Feeds from the stream's position: length bytes, or up to its end for -1.
    virtual void TransformStream(std::istream* stream, std::int64_t length = -1) = 0;
    virtual void TransformFile(const std::string& fileName, std::int64_t from = 0,
                               std::int64_t length = -1) = 0;
};

} // namespace qn
