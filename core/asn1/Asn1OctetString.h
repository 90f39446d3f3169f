#pragma once

#include "core/asn1/Asn1Encodable.h"
#include "core/asn1/IAsn1OctetString.h"
#include "core/asn1/IAsn1TaggedObject.h"

namespace qn {

// Invariant: FStr is never empty and never changes.
class TAsn1OctetString : public TAsn1Object, public virtual IAsn1OctetString, public IAsn1OctetStringParser {
  public:
    TBytes GetStr() const override { return FStr; }
    TBytes GetOctets() const override { return FStr; }
    std::shared_ptr<std::istream> GetOctetStream() const override;
    IAsn1OctetStringParserPtr GetParser() const override;
    IAsn1ObjectPtr ToAsn1Object() const override { return TAsn1Object::ToAsn1Object(); }
    std::string ToString() const override;

    bool Asn1Equals(const IAsn1Object& other) const override;
    std::int32_t Asn1GetHashCode() const override;

    // None gives none, an octet string itself, a tagged object the octet
    // string of its inner value; anything else raises EArgumentCryptoException.
    static IAsn1OctetStringPtr GetInstance(const IAsn1EncodablePtr& obj);
    // The octet string under a tag: explicitly tagged, or implicitly tagged
    // around an octet string, the inner value as above; otherwise the inner
    // value is the constructed form, a sequence of octet strings, whose octets
    // are joined. No tagged object raises EArgumentNilCryptoException.
    static IAsn1OctetStringPtr GetInstance(const IAsn1TaggedObjectPtr& obj, bool isExplicit);

  protected:
    // An empty array raises EArgumentNilCryptoException.
    explicit TAsn1OctetString(TBytes str);
    // The DER encoding of obj as the octets.
    explicit TAsn1OctetString(const IAsn1Encodable& obj);

  private:
    TBytes FStr;
};

} // namespace qn
