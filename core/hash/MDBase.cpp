#include "core/hash/MDBase.h"

#include <cstring>

#include "core/encoding/Converters.h"

namespace qn {

TMDBase::TMDBase(std::int32_t stateWords, std::int32_t hashSize)
    : TBlockHash(hashSize, 64), Fm_state(std::size_t(stateWords), 0) {}

void TMDBase::Initialize() {
    // The initial words shared by the MD family (RFC 1320, section 3.3).
    Fm_state[0] = 0x67452301u;
    Fm_state[1] = 0xEFCDAB89u;
    Fm_state[2] = 0x98BADCFEu;
    Fm_state[3] = 0x10325476u;
    TBlockHash::Initialize();
}

void TMDBase::Finish() {
    // 0x80, zeros up to 56 bytes into a block, then the length in bits as 8
    // bytes, least significant first.
    const std::uint64_t bits = ProcessedBytes() * 8;
    const std::int32_t pos = BufferedBytes();
    const std::int32_t padLength = pos < 56 ? 56 - pos : 120 - pos;
    std::uint8_t pad[128] = {0x80};
    for (int i = 0; i < 8; ++i)
        pad[padLength + i] = std::uint8_t(bits >> (8 * i));
    TransformRange(pad, padLength + 8, 0, padLength + 8);
}

TBytes TMDBase::GetResult() {
    const auto size = std::int32_t(4 * Fm_state.size());
    TBytes digest(std::size_t(size), 0);
    if (TConverters::IsLittleEndian())
        std::memcpy(digest.data(), Fm_state.data(), std::size_t(size));
    else
        TConverters::SwapCopyUInt32(Fm_state.data(), 0, digest.data(), size, 0);
    return digest;
}

} // namespace qn
