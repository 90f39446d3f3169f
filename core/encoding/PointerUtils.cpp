#include "core/encoding/PointerUtils.h"

#include <limits>

#include "platform/Exceptions.h"

namespace qn {

namespace {

// The overflow test runs on the address as an integer, so no out-of-range
// pointer is ever formed to compare.
void CheckAdvance(const void* address, std::int32_t count, std::uintptr_t unitSize) {
    const auto start = reinterpret_cast<std::uintptr_t>(address);
    if (count < 0 || std::numeric_limits<std::uintptr_t>::max() - start < std::uintptr_t(count) * unitSize)
        throw EInvalidOperationBaseEncodingException("Buffer overflow -- buffer too large?");
}

} // namespace

const std::uint8_t* TPointerUtils::Offset(const std::uint8_t* address, std::int32_t count) {
    CheckAdvance(address, count, 1);
    return address + count;
}

const char16_t* TPointerUtils::Offset(const char16_t* address, std::int32_t count) {
    CheckAdvance(address, count, sizeof(char16_t));
    return address + count;
}

} // namespace qn
