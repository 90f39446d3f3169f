#pragma once

#include "core/hash/Hash.h"
#include "core/hash/HashBuffer.h"

namespace qn {

// A hash over fixed-size blocks. Whole blocks go from the caller's array
// straight to TransformBlock; only the bytes of an unfinished block wait in
// Fm_buffer. Fm_processed_bytes counts every message byte accepted since the
// last Initialize, the buffered ones included.
class TBlockHash : public THash {
  public:
    using THash::TransformBytes;
    void TransformBytes(const TBytes& data, std::int32_t index, std::int32_t length) override;
    void Initialize() override;
    IHashResultPtr TransformFinal() override;

  protected:
    // bufferSize -1 means one block.
    TBlockHash(std::int32_t hashSize, std::int32_t blockSize, std::int32_t bufferSize = -1);

    void TransformRange(const std::uint8_t* data, std::int32_t dataLength, std::int32_t index,
                        std::int32_t length) override;

    // Pads the message and feeds the padding, so the last block is processed.
    virtual void Finish() = 0;
    // Compresses the block at data + index.
    virtual void TransformBlock(const std::uint8_t* data, std::int32_t dataLength, std::int32_t index) = 0;
    // The state as Fm_hash_size bytes.
    virtual TBytes GetResult() = 0;

    std::uint64_t ProcessedBytes() const { return Fm_processed_bytes; }
    std::int32_t BufferedBytes() const { return Fm_buffer.Pos(); }

  private:
    THashBuffer Fm_buffer;
    std::uint64_t Fm_processed_bytes = 0;
};

} // namespace qn
