#pragma once

#include "core/hash/IHash.h"

namespace qn {

// The base of every hash: sizes, the chunk size for memory and streams, and
// the convenience operations, all expressed through the three algorithm
// operations (Initialize, TransformBytes with a range, TransformFinal).
class THash : public IHash {
  public:
    static constexpr std::int32_t DefaultBufferSize = 65536;

    std::int32_t GetBlockSize() const override { return Fm_block_size; }
    std::int32_t GetHashSize() const override { return Fm_hash_size; }
    std::int32_t GetBufferSize() const override { return Fm_buffer_size; }
    void SetBufferSize(std::int32_t value) override;

    IHashResultPtr ComputeString(std::string_view text, TTextEncoding encoding) override;
    IHashResultPtr ComputeBytes(const TBytes& data) override;
    IHashResultPtr ComputeUntyped(const void* data, std::int64_t length) override;
    IHashResultPtr ComputeStream(std::istream* stream, std::int64_t length = -1) override;
    IHashResultPtr ComputeFile(const std::string& fileName, std::int64_t from = 0,
                               std::int64_t length = -1) override;

    using IHash::TransformBytes;
    void TransformBytes(const TBytes& data) override;
    void TransformBytes(const TBytes& data, std::int32_t index) override;
    void TransformUntyped(const void* data, std::int64_t length) override;
    void TransformString(std::string_view text, TTextEncoding encoding) override;
    void TransformStream(std::istream* stream, std::int64_t length = -1) override;
    void TransformFile(const std::string& fileName, std::int64_t from = 0, std::int64_t length = -1) override;

  protected:
    THash(std::int32_t hashSize, std::int32_t blockSize);

    void SetBlockSize(std::int32_t value) { Fm_block_size = value; }
    void SetHashSize(std::int32_t value) { Fm_hash_size = value; }

    // Feeds length bytes at data + index; the range is the caller's to check.
    virtual void TransformRange(const std::uint8_t* data, std::int32_t dataLength, std::int32_t index,
                                std::int32_t length) = 0;

  private:
    // The chunk size for an input of the given total size.
    std::int64_t ChunkSize(std::int64_t total) const;

    std::int32_t Fm_buffer_size; // always 1 or more
    std::int32_t Fm_block_size;
    std::int32_t Fm_hash_size;
};

} // namespace qn
