#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/Types.h"

namespace qn {

// The operating system's random source, the program's only source of true
// randomness: getrandom(2), or the kernel's urandom device where that call
// does not exist. Bound once at start-up (Bind) and released at exit (Release).
// A source that cannot be used raises EAccessCryptoException on every draw;
// there is no weaker fallback.
class TOSRandom {
  public:
    // Fills length bytes at data; false when the operating system reports an
    // error, with errno set to it. Called with length 0 (and possibly no
    // buffer) for an empty array.
    using TFill = std::function<bool(std::uint8_t* data, std::size_t length)>;

    // 0 before binding, 1 once a source is bound, -1 when binding failed.
    static std::int32_t Availability() { return FAvailability; }

    static void Bind();
    static void Release();

    static void GetBytes(TBytes& data);
    // Redraws only the bytes that came out zero until none is left.
    static void GetNonZeroBytes(TBytes& data);
    static bool NoZeroes(const TBytes& data);

    // Test seam: binds the given fill instead of the operating system's (an
    // empty fill leaves the source unavailable, availability -1). Bind()
    // restores the real source.
    static void BindForTesting(TFill fill);

  private:
    static std::int32_t FAvailability;
    static TFill FFill;
    static int FUrandom; // the urandom device when getrandom is missing, else -1
};

} // namespace qn
