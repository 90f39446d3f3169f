/*
 * Collects input into one fixed-size block for a block hash. Feed copies bytes until the block is
 * full and reports when it is. The caller then takes the block with GetBytes, or with
 * GetBytesZeroPadded at the end; either call restarts the next block at position 0.
 */
#include "core/hash/HashBuffer.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "platform/Format.h"

namespace qn {

THashBuffer::THashBuffer(std::int32_t length) : Fm_data(std::size_t(length), 0) {
    assert(length > 0);
}

void THashBuffer::Initialize() {
    Fm_pos = 0;
    std::fill(Fm_data.begin(), Fm_data.end(), 0);
}

bool THashBuffer::Feed(const std::uint8_t* data, std::int32_t dataLength, std::int32_t& startIndex,
                       std::int32_t& length, std::uint64_t& processedBytes) {
    if (dataLength == 0 || length == 0)
        return false;
    // For example, with block length 64, position 60 and 10 bytes offered, 4 bytes are copied, 6
    // are left for the caller, and the call reports the block full.
    const std::int32_t count = std::min(Length() - Fm_pos, length);
    assert(startIndex >= 0 && std::int64_t(startIndex) + count <= dataLength);
    std::memcpy(Fm_data.data() + Fm_pos, data + startIndex, std::size_t(count));
    Fm_pos += count;
    startIndex += count;
    length -= count;
    processedBytes += std::uint64_t(count);
    return IsFull();
}

bool THashBuffer::Feed(const std::uint8_t* data, std::int32_t dataLength, std::int32_t length) {
    if (dataLength == 0 || length == 0)
        return false;
    // Copying starts at data[0], and the caller's own index and remaining length are left
    // untouched.
    const std::int32_t count = std::min(Length() - Fm_pos, length);
    assert(count <= dataLength);
    std::memcpy(Fm_data.data() + Fm_pos, data, std::size_t(count));
    Fm_pos += count;
    return IsFull();
}

const TBytes& THashBuffer::GetBytes() {
    // The bytes stay in place until the next Feed overwrites them.
    Fm_pos = 0;
    return Fm_data;
}

const TBytes& THashBuffer::GetBytesZeroPadded() {
    std::fill(Fm_data.begin() + Fm_pos, Fm_data.end(), 0);
    Fm_pos = 0;
    return Fm_data;
}

std::string THashBuffer::ToString() const {
    return Format("HashBuffer, Length: %d, Pos: %d, IsEmpty: %s", Length(), Fm_pos,
                  IsEmpty() ? "True" : "False");
}

} // namespace qn
