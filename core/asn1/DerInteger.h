#pragma once

#include "core/asn1/Asn1Encodable.h"
#include "core/asn1/IAsn1TaggedObject.h"
#include "core/asn1/IDerInteger.h"

namespace qn {

// Invariant: Fbytes is the value's signed big-endian two's complement in
// minimal form (no leading 00 before a byte below 0x80, no leading FF before
// a byte of 0x80 or more), and never empty.
class TDerInteger : public TAsn1Object, public IDerInteger {
  public:
    // An absent value raises EArgumentNilCryptoException.
    explicit TDerInteger(const TBigInteger& value);
    explicit TDerInteger(std::int32_t value);
    // Empty or non-minimal bytes raise EArgumentCryptoException ("Malformed Integer").
    explicit TDerInteger(const TBytes& bytes);

    TBytes GetBytes() const override { return Fbytes; }
    TBigInteger GetPositiveValue() const override;
    TBigInteger GetValue() const override;
    std::string ToString() const override;

    bool Asn1Equals(const IAsn1Object& other) const override;
    std::int32_t Asn1GetHashCode() const override;
    void Encode(TDerOutputStream& out) const override;

    // None gives none, an integer itself; anything else raises EArgumentCryptoException.
    static IDerIntegerPtr GetInstance(const IAsn1EncodablePtr& obj);
    // The integer under a tag: explicitly tagged, or implicitly tagged around
    // an integer, the inner value as above; otherwise the integer whose bytes
    // the inner value holds as an octet string (minimal form, as the bytes
    // constructor demands). No tagged object raises EArgumentNilCryptoException.
    static IDerIntegerPtr GetInstance(const IAsn1TaggedObjectPtr& obj, bool isExplicit);

  private:
    TBytes Fbytes;
};

} // namespace qn
