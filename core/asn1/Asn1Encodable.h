#pragma once

#include "core/asn1/IAsn1Object.h"
#include "core/asn1/IAsn1TaggedObject.h"

namespace qn {

// The base of every ASN.1 value: encodings, equality and hash through the
// value's ASN.1 form. Objects are created with std::make_shared, so that an
// ASN.1 object can hand itself out as its form.
class TAsn1Encodable : public virtual IAsn1Encodable, public std::enable_shared_from_this<TAsn1Encodable> {
  public:
    TBytes GetEncoded() const override;
    TBytes GetEncoded(const std::string& encoding) const override;
    TBytes GetDerEncoded() const override;
    bool Equals(const IAsn1Encodable* other) const override;
    std::int32_t GetHashCode() const override;

    // The class name of a value ("TDerInteger"), for error messages.
    static std::string ClassNameOf(const IAsn1Encodable& value);

  protected:
    // GetInstance of the value classes: none gives none, a value of interface
    // I is returned as such, anything else raises EArgumentCryptoException with
    // the pattern filled with its class name.
    template <typename I>
    static std::shared_ptr<I> InstanceOf(const IAsn1EncodablePtr& obj, const char* illegalPattern) {
        if (!obj)
            return nullptr;
        if (auto instance = std::dynamic_pointer_cast<I>(obj))
            return instance;
        ThrowIllegalObject(illegalPattern, *obj);
    }
    // The inner value of the tagged GetInstance forms; no tagged object raises
    // EArgumentNilCryptoException.
    static IAsn1ObjectPtr TaggedInner(const IAsn1TaggedObjectPtr& obj);

  private:
    [[noreturn]] static void ThrowIllegalObject(const char* pattern, const IAsn1Encodable& obj);
};

// An ASN.1 value that is its own ASN.1 form.
class TAsn1Object : public TAsn1Encodable, public virtual IAsn1Object {
  public:
    IAsn1ObjectPtr ToAsn1Object() const override;
};

} // namespace qn
