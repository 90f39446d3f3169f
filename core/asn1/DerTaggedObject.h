#pragma once

#include "core/asn1/Asn1Encodable.h"
#include "core/asn1/IAsn1TaggedObject.h"

namespace qn {

// A context-specific tagged value in DER (X.690, section 8.14), with a tag
// number of 0 to 30 (one identifier byte). Invariant: Fobj is never none and
// nothing changes after construction.
class TDerTaggedObject : public TAsn1Object, public IAsn1TaggedObject {
  public:
    // An absent value raises EArgumentNilCryptoException, a tag number
    // outside 0 to 30 EArgumentCryptoException.
    TDerTaggedObject(bool isExplicit, std::int32_t tagNo, const IAsn1EncodablePtr& obj);

    std::int32_t GetTagNo() const override { return FtagNo; }
    bool IsExplicit() const override { return FisExplicit; }
    IAsn1ObjectPtr GetObject() const override { return Fobj; }

    bool Asn1Equals(const IAsn1Object& other) const override;
    std::int32_t Asn1GetHashCode() const override;
    // Explicit: the constructed tag 0xA0 + n around the inner encoding.
    // Implicit: the inner encoding with its tag replaced by 0x80 + n, keeping
    // the inner tag's constructed bit.
    void Encode(TDerOutputStream& out) const override;

  private:
    bool FisExplicit;
    std::int32_t FtagNo;
    IAsn1ObjectPtr Fobj;
};

} // namespace qn
