#include <algorithm>
#include <cassert>
#include <vector>

#include "qr/QRBits.h"
#include "qr/QRCode.h"
#include "qr/QRReedSolomon.h"
#include "qr/QRTables.h"

namespace qn {
namespace {

std::vector<std::uint8_t> BitsToBytes(const std::string& bits) {
    std::vector<std::uint8_t> bytes(bits.size() / 8);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::uint8_t byte = 0;
        for (std::size_t k = 0; k < 8; ++k)
            byte = std::uint8_t((byte << 1) | (bits[8 * i + k] == '1' ? 1 : 0));
        bytes[i] = byte;
    }
    return bytes;
}

} // namespace

std::string TQRCode::EncodeECC(const std::string& data) const {
    assert(int(data.size()) == TotalDataBits());
    const TQrBlockLayout layout = QRBlockLayout(FUsedVersion, FUsedECC);
    const std::vector<std::uint8_t> dataCodewords = BitsToBytes(data);
    const int blocks = layout.Blocks1 + layout.Blocks2;
    const int eccPerBlock = layout.EccPerBlock();

    // Block b's data: the shorter blocks of group 1 first, then group 2's.
    auto blockStart = [&](int b) {
        return b < layout.Blocks1 ? b * layout.Data1
                                  : layout.Blocks1 * layout.Data1 + (b - layout.Blocks1) * layout.Data2;
    };
    auto blockLength = [&](int b) { return b < layout.Blocks1 ? layout.Data1 : layout.Data2; };

    std::vector<std::uint8_t> eccCodewords(std::size_t(blocks * eccPerBlock));
    for (int b = 0; b < blocks; ++b)
        QRReedSolomonBytes(
            std::span(dataCodewords).subspan(std::size_t(blockStart(b)), std::size_t(blockLength(b))),
            eccPerBlock,
            std::span(eccCodewords).subspan(std::size_t(b * eccPerBlock), std::size_t(eccPerBlock)));

    // Interleave (ISO/IEC 18004 7.6): codeword j of every block in turn, the
    // data first (group 1's blocks have no last column), then the error
    // correction codewords.
    std::string stream;
    stream.reserve((dataCodewords.size() + eccCodewords.size()) * 8);
    for (int j = 0; j < std::max(layout.Data1, layout.Data2); ++j)
        for (int b = 0; b < blocks; ++b)
            if (j < blockLength(b))
                AppendBits(stream, dataCodewords[std::size_t(blockStart(b) + j)], 8);
    for (int j = 0; j < eccPerBlock; ++j)
        for (int b = 0; b < blocks; ++b)
            AppendBits(stream, eccCodewords[std::size_t(b * eccPerBlock + j)], 8);
    return stream;
}

int TQRCode::RemainderBits(bool micro, int version) const {
    return QRRemainderBits(micro, version);
}

} // namespace qn
