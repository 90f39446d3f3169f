#include "core/hash/BlockHash.h"

#include "core/hash/HashResult.h"
#include "platform/Exceptions.h"

namespace qn {

TBlockHash::TBlockHash(std::int32_t hashSize, std::int32_t blockSize, std::int32_t bufferSize)
    : THash(hashSize, blockSize), Fm_buffer(bufferSize == -1 ? blockSize : bufferSize) {}

void TBlockHash::TransformBytes(const TBytes& data, std::int32_t index, std::int32_t length) {
    // Computed in 64 bits, so no index/length pair can wrap into range.
    if (index < 0 || length < 0 || std::int64_t(index) + length > std::int64_t(data.size()))
        throw EIndexOutOfRangeHashException("Current Index Is Out Of Range");
    TransformRange(data.data(), std::int32_t(data.size()), index, length);
}

void TBlockHash::TransformRange(const std::uint8_t* data, std::int32_t dataLength, std::int32_t index,
                                std::int32_t length) {
    // 1. Top up a partly filled buffer; compress it once it is full.
    if (!Fm_buffer.IsEmpty() && Fm_buffer.Feed(data, dataLength, index, length, Fm_processed_bytes)) {
        const TBytes& block = Fm_buffer.GetBytes();
        TransformBlock(block.data(), Fm_buffer.Length(), 0);
    }
    // 2. Whole blocks straight from the caller's array.
    const std::int32_t blockLength = Fm_buffer.Length();
    while (length >= blockLength) {
        Fm_processed_bytes += std::uint64_t(blockLength);
        TransformBlock(data, dataLength, index);
        index += blockLength;
        length -= blockLength;
    }
    // 3. Keep the rest for later.
    if (length > 0)
        Fm_buffer.Feed(data, dataLength, index, length, Fm_processed_bytes);
}

void TBlockHash::Initialize() {
    Fm_buffer.Initialize();
    Fm_processed_bytes = 0;
}

IHashResultPtr TBlockHash::TransformFinal() {
    Finish();
    TBytes digest = GetResult();
    Initialize();
    return std::make_shared<THashResult>(std::move(digest));
}

} // namespace qn
