/*
 * Parses one DER byte array into the value classes by recursive descent. Parse sets up a reader
 * over the caller's array. ReadValue reads a tag and a length and checks that the contents fit
 * before the enclosing value's end. It then either recurses through ReadSequence, with that end as
 * the new limit, or copies the contents into the value class that matches the tag. The only state
 * is Fposition, which each read moves forward. Every read is also given the end of its enclosing
 * value, so a nested value cannot run past its parent.
 */
#include "core/asn1/DerReader.h"

#include <cassert>
#include <memory>

#include "core/asn1/DerBitString.h"
#include "core/asn1/DerInteger.h"
#include "core/asn1/DerObjectIdentifier.h"
#include "core/asn1/DerOctetString.h"
#include "core/asn1/DerSequence.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"

namespace qn {

namespace {

// Universal tags of X.680, section 8.4; a sequence's tag has the constructed bit.
constexpr std::uint8_t IntegerTag = 0x02;
constexpr std::uint8_t BitStringTag = 0x03;
constexpr std::uint8_t OctetStringTag = 0x04;
constexpr std::uint8_t ObjectIdentifierTag = 0x06;
// 0x30 is universal tag 16 with the constructed bit 0x20, so a sequence is accepted only in its
// constructed form.
constexpr std::uint8_t SequenceTag = 0x30;

// Longer lengths than this many bytes would not fit any input we can hold.
constexpr int MaxLengthBytes = 4;

// The first contents byte is the count of unused bits in the last byte, and the rest are the bits
// themselves. For example, contents {0x04, 0xF0} give the bits {0xF0} with 4 pad bits. Empty
// contents are rejected here.
IAsn1ObjectPtr BitStringOf(const TBytes& contents) {
    if (contents.empty())
        throw EArgumentCryptoException("A DER bit string lacks its pad-bit count");
    return std::make_shared<TDerBitString>(TBytes(contents.begin() + 1, contents.end()), contents[0]);
}

} // namespace

IAsn1ObjectPtr TDerReader::Parse(const TBytes& der) {
    TDerReader reader(der);
    // The top value may use the whole array.
    IAsn1ObjectPtr value = reader.ReadValue(der.size(), 0);
    // A valid value followed by extra bytes is rejected, so the array must hold exactly one value.
    if (reader.Fposition != der.size())
        throw EArgumentCryptoException("Bytes follow the DER value");
    return value;
}

IAsn1ObjectPtr TDerReader::ReadValue(std::size_t end, int depth) {
    // depth counts the enclosing sequences, so this check bounds the recursion at MaxDepth levels.
    if (depth >= MaxDepth)
        throw EArgumentCryptoException("DER values are nested too deeply");
    const std::uint8_t tag = ReadByte(end);
    const std::size_t length = ReadLength(end);
    // end - Fposition cannot underflow, because ReadByte keeps Fposition at or below end. Passing
    // this check is what lets ReadBytes copy without checking again.
    if (length > end - Fposition)
        throw EArgumentCryptoException("DER value runs past the end of its input");
    if (tag == SequenceTag)
        return ReadSequence(Fposition + length, depth);
    const TBytes contents = ReadBytes(length);
    switch (tag) {
    case IntegerTag:
        return std::make_shared<TDerInteger>(contents);
    case BitStringTag:
        return BitStringOf(contents);
    case OctetStringTag:
        return std::make_shared<TDerOctetString>(contents);
    case ObjectIdentifierTag:
        return std::make_shared<TDerObjectIdentifier>(contents);
    default:
        throw EArgumentCryptoException(Format("Unsupported DER tag %u", unsigned(tag)));
    }
}

IAsn1ObjectPtr TDerReader::ReadSequence(std::size_t end, int depth) {
    std::vector<IAsn1EncodablePtr> elements;
    // Elements are read until the position reaches end exactly. An element whose length crosses
    // end raises an exception inside ReadValue, and an empty sequence gives no elements.
    while (Fposition < end)
        elements.push_back(ReadValue(end, depth + 1));
    return std::make_shared<TDerSequence>(std::move(elements));
}

std::size_t TDerReader::ReadLength(std::size_t end) {
    const std::uint8_t first = ReadByte(end);
    if (first < 0x80)
        return first;
    // The low seven bits give the number of length bytes that follow. For example, 0x82 0x01 0x2C
    // gives 300.
    const int count = first & 0x7F;
    if (count == 0)
        throw EArgumentCryptoException("Indefinite lengths are not DER");
    // Limiting the count to four bytes keeps the length within 32 bits, so the shifts below cannot
    // lose bits of a size_t.
    if (count > MaxLengthBytes)
        throw EArgumentCryptoException("DER length is too large");
    std::size_t length = 0;
    for (int i = 0; i < count; ++i)
        length = length << 8 | ReadByte(end);
    // X.690 section 10.1: the long form only for 128 and up, without leading zero bytes.
    if (length < 0x80 || length >> (8 * (count - 1)) == 0)
        throw EArgumentCryptoException("DER length is not in its shortest form");
    return length;
}

// The limit is the enclosing value's end, not the array's size, so a nested value's header cannot
// read into its parent's following bytes.
std::uint8_t TDerReader::ReadByte(std::size_t end) {
    if (Fposition >= end)
        throw EArgumentCryptoException("DER value runs past the end of its input");
    return Fder[Fposition++];
}

TBytes TDerReader::ReadBytes(std::size_t count) {
    // Callers have already checked count against the enclosing end.
    assert(count <= Fder.size() - Fposition);
    const auto from = Fder.begin() + static_cast<std::ptrdiff_t>(Fposition);
    Fposition += count;
    return TBytes(from, from + static_cast<std::ptrdiff_t>(count));
}

} // namespace qn
