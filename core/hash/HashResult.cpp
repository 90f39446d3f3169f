/*
 * Stores a digest's bytes and offers views of them. The integer constructors and getters use
 * big-endian order through BigEndianBytes and BigEndianValue. ToString gives hex, Equals compares
 * without stopping early, and GetHashCode mixes the Base64 text. The bytes are wiped when the
 * object is destroyed.
 */
#include "core/hash/HashResult.h"

#include <algorithm>
#include <cctype>

#include "core/encoding/Converters.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "platform/Wipe.h"

namespace qn {

namespace {

TBytes BigEndianBytes(std::uint64_t value, std::size_t width) {
    TBytes bytes(width);
    for (std::size_t i = 0; i < width; ++i)
        bytes[width - 1 - i] = std::uint8_t(value >> (8 * i));
    return bytes;
}

// Base64 with the standard alphabet and "=" padding (RFC 4648, section 4).
std::string Base64(const TBytes& bytes) {
    static constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = std::uint32_t(bytes[i]) << 16;
        if (count > 1)
            group |= std::uint32_t(bytes[i + 1]) << 8;
        if (count > 2)
            group |= bytes[i + 2];
        for (std::size_t digit = 0; digit < 4; ++digit)
            text += digit <= count ? Alphabet[(group >> (18 - 6 * digit)) & 0x3F] : '=';
    }
    return text;
}

} // namespace

THashResult::THashResult(TBytes hash) : Fm_hash(std::move(hash)) {}
THashResult::THashResult(std::uint8_t value) : Fm_hash(BigEndianBytes(value, 1)) {}
THashResult::THashResult(std::uint16_t value) : Fm_hash(BigEndianBytes(value, 2)) {}
THashResult::THashResult(std::uint32_t value) : Fm_hash(BigEndianBytes(value, 4)) {}
// The signed value is stored as its two's-complement bits, so -1 becomes FF FF FF FF.
THashResult::THashResult(std::int32_t value) : Fm_hash(BigEndianBytes(std::uint32_t(value), 4)) {}
THashResult::THashResult(std::uint64_t value) : Fm_hash(BigEndianBytes(value, 8)) {}

THashResult::~THashResult() {
    Wipe(Fm_hash);
}

std::uint64_t THashResult::BigEndianValue(std::size_t width, const char* typeName) const {
    if (Fm_hash.size() != width)
        throw EInvalidOperationHashException(
            Format("Current Data Structure cannot be Represented as an \"%s\" Type.", typeName));
    std::uint64_t value = 0;
    for (const std::uint8_t byte : Fm_hash)
        value = (value << 8) | byte;
    return value;
}

std::uint8_t THashResult::GetUInt8() const {
    return std::uint8_t(BigEndianValue(1, "UInt8"));
}
std::uint16_t THashResult::GetUInt16() const {
    return std::uint16_t(BigEndianValue(2, "UInt16"));
}
std::uint32_t THashResult::GetUInt32() const {
    return std::uint32_t(BigEndianValue(4, "UInt32"));
}
std::int32_t THashResult::GetInt32() const {
    return std::int32_t(BigEndianValue(4, "Int32"));
}
std::uint64_t THashResult::GetUInt64() const {
    return BigEndianValue(8, "UInt64");
}

std::string THashResult::ToString(bool group) const {
    return TConverters::BytesToHexString(Fm_hash, group);
}

bool THashResult::Equals(const IHashResult& other) const {
    const TBytes& theirs = other.GetBytes();
    // Every common position is visited whatever was seen before, so the time
    // taken says nothing about where the first difference lies.
    std::size_t difference = Fm_hash.size() ^ theirs.size();
    const std::size_t common = std::min(Fm_hash.size(), theirs.size());
    for (std::size_t i = 0; i < common; ++i)
        difference |= std::size_t(Fm_hash[i] ^ theirs[i]);
    return difference == 0;
}

std::int32_t THashResult::GetHashCode() const {
    // Base64 as written here has no line breaks to remove.
    std::uint32_t hash = 0;
    for (const char c : Base64(Fm_hash)) {
        const auto upper = std::uint32_t(std::toupper(static_cast<unsigned char>(c)));
        // Each step rotates the 32-bit value left by 5 and XORs in the upper-cased character. As a
        // result, 'a' and 'A' in the Base64 text count the same.
        hash = ((hash << 5) | (hash >> 27)) ^ upper;
    }
    return std::int32_t(hash);
}

} // namespace qn
