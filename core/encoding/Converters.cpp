/*
 * Byte-order and hex-text helpers for the hash code. The byte-order flag is shared static state:
 * it starts at the compiler's view of the target, and InitializeByteOrder overwrites it with a
 * runtime probe. The two swapping copies share one template that reverses bytes within each word.
 * The dashed and grouped hex formatters write upper-case digits from one table. SplitString cuts
 * text at a delimiter.
 */
#include "core/encoding/Converters.h"

#include <bit>
#include <type_traits>

#include "platform/Exceptions.h"

namespace qn {

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

// Reverses the bytes of each Word-sized group while copying. memcpy keeps the
// loads and stores legal at any alignment; the compiler turns the pair into a
// plain load and a byte-swap instruction.
template <typename Word>
void SwapCopyWords(const void* source, std::int32_t sourceIndex, void* destination, std::int32_t size,
                   std::int32_t destinationIndex) {
    // Only the destination index and the size must be word multiples; the source index may be any
    // non-negative value.
    if (sourceIndex < 0 || size < 0 || destinationIndex < 0 || size % std::int32_t(sizeof(Word)) != 0 ||
        destinationIndex % std::int32_t(sizeof(Word)) != 0)
        throw EArgumentHashException("Swap copy needs whole words at the destination");
    const auto* from = static_cast<const std::uint8_t*>(source) + sourceIndex;
    auto* to = static_cast<std::uint8_t*>(destination) + destinationIndex;
    for (std::int32_t offset = 0; offset < size; offset += std::int32_t(sizeof(Word))) {
        Word word;
        std::memcpy(&word, from + offset, sizeof(Word));
        if constexpr (sizeof(Word) == 4)
            word = __builtin_bswap32(word);
        else
            word = __builtin_bswap64(word);
        std::memcpy(to + offset, &word, sizeof(Word));
    }
}

} // namespace

// Constant-initialised to the compiler's view, so a hash used before start-up
// still computes correct digests; start-up probes the machine itself.
bool TConverters::FIsLittleEndian = std::endian::native == std::endian::little;

void TConverters::InitializeByteOrder() {
    const std::uint32_t one = 1;
    std::uint8_t lowest;
    // The first byte in memory of the integer 1 is 1 on a little-endian machine and 0 on a
    // big-endian one.
    std::memcpy(&lowest, &one, 1);
    FIsLittleEndian = lowest == 1;
}

void TConverters::SwapCopyUInt32(const void* source, std::int32_t sourceIndex, void* destination,
                                 std::int32_t size, std::int32_t destinationIndex) {
    SwapCopyWords<std::uint32_t>(source, sourceIndex, destination, size, destinationIndex);
}

void TConverters::SwapCopyUInt64(const void* source, std::int32_t sourceIndex, void* destination,
                                 std::int32_t size, std::int32_t destinationIndex) {
    SwapCopyWords<std::uint64_t>(source, sourceIndex, destination, size, destinationIndex);
}

std::string TConverters::BytesToHexWithDashes(const TBytes& bytes) {
    return BytesToHexWithDashes(bytes, 0, std::int32_t(bytes.size()));
}

std::string TConverters::BytesToHexWithDashes(const TBytes& bytes, std::int32_t index) {
    // An index past the end yields a negative length, which the three-argument overload rejects.
    return BytesToHexWithDashes(bytes, index, std::int32_t(bytes.size()) - index);
}

std::string TConverters::BytesToHexWithDashes(const TBytes& bytes, std::int32_t index, std::int32_t length) {
    // The sum is taken in 64 bits, so an index near the 32-bit maximum cannot wrap into range.
    if (index < 0 || length < 0 || std::int64_t(index) + length > std::int64_t(bytes.size()))
        throw EIndexOutOfRangeHashException("Current Index Is Out Of Range");
    std::string text;
    for (std::int32_t i = index; i < index + length; ++i) {
        // A dash goes before every byte except the first: {0x0A, 0xFF} gives "0A-FF".
        if (i > index)
            text += '-';
        text += HexDigits[bytes[i] >> 4];
        text += HexDigits[bytes[i] & 0x0F];
    }
    return text;
}

std::string TConverters::BytesToHexString(const TBytes& bytes, bool group) {
    // Eight bytes 00..77 with grouping give "00112233-44556677"; two bytes stay "0011".
    const bool grouped = group && bytes.size() > 2;
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A dash is inserted before bytes 4, 8, 12 and so on, never before the first byte.
        if (grouped && i > 0 && i % 4 == 0)
            text += '-';
        text += HexDigits[bytes[i] >> 4];
        text += HexDigits[bytes[i] & 0x0F];
    }
    return text;
}

std::vector<std::string> TConverters::SplitString(const std::string& text, char delimiter) {
    std::vector<std::string> pieces;
    // Without this early return, the final push would produce one empty piece for empty text.
    if (text.empty())
        return pieces;
    std::size_t start = 0;
    // "a,,b," splits into "a", "", "b", and then the final push adds a trailing "".
    for (std::size_t pos; (pos = text.find(delimiter, start)) != std::string::npos; start = pos + 1)
        pieces.push_back(text.substr(start, pos - start));
    pieces.push_back(text.substr(start));
    return pieces;
}

} // namespace qn
