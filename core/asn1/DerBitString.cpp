/*
 * Builds and checks DER bit strings, compares them by pad count and bytes, and writes them under
 * tag 0x03 with the pad count as the first content byte.
 */
#include "core/asn1/DerBitString.h"

#include <algorithm>

#include "core/asn1/DerOutputStream.h"
#include "core/encoding/ArrayUtils.h"
#include "platform/Exceptions.h"

namespace qn {

namespace {
constexpr std::int32_t BitStringTag = 0x03;
}

// With padBits 3 the low three bits of the last byte must be clear: 0xA8 passes, 0xA9 raises.
TDerBitString::TDerBitString(TBytes data, std::int32_t padBits) : Fdata(std::move(data)), FpadBits(padBits) {
    if (FpadBits < 0 || FpadBits > 7)
        throw EArgumentCryptoException("Pad bits of a bit string must lie between 0 and 7");
    if (Fdata.empty() && FpadBits != 0)
        throw EArgumentCryptoException("An empty bit string has no pad bits");
    // X.690 section 11.2.1: DER sets every unused bit to zero.
    if (!Fdata.empty() && (Fdata.back() & ((1u << FpadBits) - 1u)) != 0)
        throw EArgumentCryptoException("Unused bits of a bit string must be zero");
}

bool TDerBitString::Asn1Equals(const IAsn1Object& other) const {
    // Only another TDerBitString can be equal; because unused bits are always zero, comparing the
    // bytes compares the bits.
    const auto* bits = dynamic_cast<const TDerBitString*>(&other);
    return bits != nullptr && bits->FpadBits == FpadBits && bits->Fdata == Fdata;
}

std::int32_t TDerBitString::Asn1GetHashCode() const {
    return FpadBits ^ TArrayUtils::GetArrayHashCode(Fdata);
}

void TDerBitString::Encode(TDerOutputStream& out) const {
    // The number of pad bits, then the bits.
    TBytes contents(1 + Fdata.size());
    // Data {A8} with 3 pad bits writes contents {03 A8}; empty data writes the single byte 00.
    contents[0] = std::uint8_t(FpadBits);
    std::copy(Fdata.begin(), Fdata.end(), contents.begin() + 1);
    out.WriteEncoded(BitStringTag, contents);
}

TDerBitStringPtr TDerBitString::GetInstance(const IAsn1EncodablePtr& obj) {
    return InstanceOf<TDerBitString>(obj, "Illegal Object in GetInstance: %s");
}

} // namespace qn
