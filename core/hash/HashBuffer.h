#pragma once

#include <cstdint>
#include <string>

#include "platform/Types.h"

namespace qn {

// The unfinished block of a block hash. Invariant: 0 <= Fm_pos <= length of
// Fm_data, and the length is fixed at creation (the hash's block size), so
// feeding never allocates. Empty means Fm_pos == 0, full means Fm_pos == length.
class THashBuffer {
  public:
    explicit THashBuffer(std::int32_t length);

    // Position 0 and every byte zeroed.
    void Initialize();

    // Copies as many bytes as fit from data[startIndex..] and advances
    // startIndex, lowers length and adds the count to processedBytes. Returns
    // whether the buffer is now full; does nothing when there is nothing to copy.
    bool Feed(const std::uint8_t* data, std::int32_t dataLength, std::int32_t& startIndex,
              std::int32_t& length, std::uint64_t& processedBytes);
    // The same from the start of data, counting only the position.
    bool Feed(const std::uint8_t* data, std::int32_t dataLength, std::int32_t length);

    // The whole block; the position returns to 0.
    const TBytes& GetBytes();
    // The block with the bytes after the position zeroed; the position returns to 0.
    const TBytes& GetBytesZeroPadded();

    bool IsFull() const { return Fm_pos == Length(); }
    bool IsEmpty() const { return Fm_pos == 0; }
    std::int32_t Length() const { return std::int32_t(Fm_data.size()); }
    std::int32_t Pos() const { return Fm_pos; }
    std::string ToString() const;

    friend bool operator==(const THashBuffer&, const THashBuffer&) = default;

  private:
    TBytes Fm_data;
    std::int32_t Fm_pos = 0;
};

} // namespace qn
