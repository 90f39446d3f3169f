/*
 * Folds a byte array into a signed 32-bit hash, computed unsigned so overflow wraps rather than
 * being undefined.
 */
#include "core/encoding/ArrayUtils.h"

namespace qn {

std::int32_t TArrayUtils::GetArrayHashCode(const TBytes& data) {
    if (data.empty())
        return 0;
    std::uint32_t hash = std::uint32_t(data.size()) + 1;
    for (auto byte = data.rbegin(); byte != data.rend(); ++byte)
        hash = (hash * 257u) ^ *byte;
    return std::int32_t(hash);
}

} // namespace qn
