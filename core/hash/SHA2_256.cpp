/*
 * SHA-256 itself: Initialize loads the eight initial hash words and then runs the inherited reset.
 * GetResult writes those words out as the 32-byte digest over the shared SHA-256 block machinery.
 */
#include "core/hash/SHA2_256.h"

#include <cstring>

#include "core/encoding/Converters.h"

namespace qn {

TSHA2_256::TSHA2_256() : TSHA2_256Base(32) {}

void TSHA2_256::Initialize() {
    // H(0), FIPS 180-4 section 5.3.3.
    Fm_state = {0x6A09E667u, 0xBB67AE85u, 0x3C6EF372u, 0xA54FF53Au,
                0x510E527Fu, 0x9B05688Cu, 0x1F83D9ABu, 0x5BE0CD19u};
    TSHA2_256Base::Initialize();
}

TBytes TSHA2_256::GetResult() {
    TBytes digest(32);
    // The digest is the eight state words, each written most significant byte first.
    if (TConverters::IsLittleEndian())
        TConverters::SwapCopyUInt32(Fm_state.data(), 0, digest.data(), 32, 0);
    else
        std::memcpy(digest.data(), Fm_state.data(), 32);
    return digest;
}

} // namespace qn
