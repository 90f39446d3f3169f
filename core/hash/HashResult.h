#pragma once

#include "core/hash/IHashResult.h"

namespace qn {

// A hash result holds its bytes unchanged for its whole life; the integer
// constructors store their value most significant byte first.
//
// A digest can be as secret as the message (the digest random generator's
// output is a digest of its state), so the bytes are wiped on release.
class THashResult : public IHashResult {
  public:
    explicit THashResult(TBytes hash);
    explicit THashResult(std::uint8_t value);
    explicit THashResult(std::uint16_t value);
    explicit THashResult(std::uint32_t value);
    explicit THashResult(std::int32_t value);
    explicit THashResult(std::uint64_t value);
    ~THashResult() override;

    const TBytes& GetBytes() const override { return Fm_hash; }
    std::uint8_t GetUInt8() const override;
    std::uint16_t GetUInt16() const override;
    std::uint32_t GetUInt32() const override;
    std::int32_t GetInt32() const override;
    std::uint64_t GetUInt64() const override;
    std::string ToString(bool group = false) const override;
    bool Equals(const IHashResult& other) const override;
    std::int32_t GetHashCode() const override;

  private:
    // The bytes as a big-endian number; the result must be exactly width bytes.
    std::uint64_t BigEndianValue(std::size_t width, const char* typeName) const;

    TBytes Fm_hash;
};

} // namespace qn
