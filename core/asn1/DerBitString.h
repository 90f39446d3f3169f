#pragma once

#include "core/asn1/Asn1Encodable.h"

namespace qn {

class TDerBitString;
using TDerBitStringPtr = std::shared_ptr<TDerBitString>;

// An ASN.1 BIT STRING in DER (X.690, sections 8.6 and 11.2): the bits packed
// into bytes, most significant bit first, and the count of unused bits at the
// end of the last byte. Invariant: 0 <= FpadBits <= 7, FpadBits is 0 when
// Fdata is empty, the unused bits are zero, and nothing changes after
// construction.
class TDerBitString : public TAsn1Object {
  public:
    // Pad bits outside 0..7, pad bits without data, or unused bits that are
    // not zero raise EArgumentCryptoException.
    explicit TDerBitString(TBytes data, std::int32_t padBits = 0);

    const TBytes& GetBytes() const { return Fdata; }
    std::int32_t GetPadBits() const { return FpadBits; }

    bool Asn1Equals(const IAsn1Object& other) const override;
    std::int32_t Asn1GetHashCode() const override;
    // Contents: the pad-bit count, then the data bytes.
    void Encode(TDerOutputStream& out) const override;

    // None gives none, a bit string itself; anything else raises EArgumentCryptoException.
    static TDerBitStringPtr GetInstance(const IAsn1EncodablePtr& obj);

  private:
    TBytes Fdata;
    std::int32_t FpadBits;
};

} // namespace qn
