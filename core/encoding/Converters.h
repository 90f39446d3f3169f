#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Types.h"

namespace qn {

// Byte-order and hexadecimal helpers of the hash framework.
class TConverters {
  public:
    // True when the machine stores the least significant byte of a word at the
    // lowest address. Probed once at start-up (InitializeByteOrder); the block
    // hashes read it to choose between a plain and a byte-swapping copy.
    static bool IsLittleEndian() { return FIsLittleEndian; }
    static void InitializeByteOrder();

    // Copies size bytes from source + sourceIndex to destination + destinationIndex,
    // reversing the byte order inside each 32-bit (64-bit) word. The destination
    // index and the size must be whole words, or the swap would write past the
    // destination: anything else raises EArgumentHashException. The source may
    // sit at any index.
    static void SwapCopyUInt32(const void* source, std::int32_t sourceIndex, void* destination,
                               std::int32_t size, std::int32_t destinationIndex);
    static void SwapCopyUInt64(const void* source, std::int32_t sourceIndex, void* destination,
                               std::int32_t size, std::int32_t destinationIndex);

    // "0A-FF-..." : two upper-case digits per byte, joined by "-".
    static std::string BytesToHexWithDashes(const TBytes& bytes);
    static std::string BytesToHexWithDashes(const TBytes& bytes, std::int32_t index);
    static std::string BytesToHexWithDashes(const TBytes& bytes, std::int32_t index, std::int32_t length);

    // Upper-case hex of the bytes; with grouping, groups of four bytes joined by
    // "-". A 1- or 2-byte array is never grouped.
    static std::string BytesToHexString(const TBytes& bytes, bool group);

    // The pieces between the delimiters, empty pieces kept; no text, no pieces.
    static std::vector<std::string> SplitString(const std::string& text, char delimiter);

  private:
    static bool FIsLittleEndian;
};

} // namespace qn
