#pragma once

#include <vector>

#include "core/asn1/Asn1Encodable.h"

namespace qn {

// An ASN.1 SEQUENCE in DER (X.690, section 8.9): the DER forms of its
// elements, in order, under the constructed tag 0x30. Invariant: no element is
// none and the elements never change.
class TDerSequence;
using TDerSequencePtr = std::shared_ptr<TDerSequence>;

class TDerSequence : public TAsn1Object {
  public:
    // A missing element raises EArgumentNilCryptoException.
    explicit TDerSequence(std::vector<IAsn1EncodablePtr> elements);

    std::size_t GetCount() const { return FElements.size(); }
    const IAsn1EncodablePtr& operator[](std::size_t index) const { return FElements.at(index); }

    bool Asn1Equals(const IAsn1Object& other) const override;
    std::int32_t Asn1GetHashCode() const override;
    void Encode(TDerOutputStream& out) const override;

    // None gives none, a sequence itself; anything else raises EArgumentCryptoException.
    static TDerSequencePtr GetInstance(const IAsn1EncodablePtr& obj);

  private:
    std::vector<IAsn1EncodablePtr> FElements;
};

} // namespace qn
