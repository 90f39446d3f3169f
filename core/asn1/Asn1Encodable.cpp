#include "core/asn1/Asn1Encodable.h"

#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

#include "core/asn1/DerOutputStream.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"

namespace qn {

namespace {

// The ASN.1 form of a value. An ASN.1 object is its own form, which also
// serves objects that are not held by a shared pointer; any other value builds
// its form, which keep holds while it is used.
const IAsn1Object& FormOf(const IAsn1Encodable& value, IAsn1ObjectPtr& keep) {
    if (const auto* object = dynamic_cast<const IAsn1Object*>(&value))
        return *object;
    keep = value.ToAsn1Object();
    return *keep;
}

} // namespace

TBytes TAsn1Encodable::GetEncoded() const {
    TDerOutputStream out;
    IAsn1ObjectPtr keep;
    FormOf(*this, keep).Encode(out);
    return out.GetBytes();
}

// The values here have one form, so every encoding name gives the DER bytes.
TBytes TAsn1Encodable::GetEncoded(const std::string& /*encoding*/) const {
    return GetEncoded();
}

TBytes TAsn1Encodable::GetDerEncoded() const {
    return GetEncoded();
}

bool TAsn1Encodable::Equals(const IAsn1Encodable* other) const {
    if (other == this)
        return true;
    if (other == nullptr)
        return false;
    IAsn1ObjectPtr keepMine, keepTheirs;
    return FormOf(*this, keepMine).Asn1Equals(FormOf(*other, keepTheirs));
}

std::int32_t TAsn1Encodable::GetHashCode() const {
    IAsn1ObjectPtr keep;
    return FormOf(*this, keep).Asn1GetHashCode();
}

std::string TAsn1Encodable::ClassNameOf(const IAsn1Encodable& value) {
    const char* mangled = typeid(value).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    const auto scope = name.rfind("::");
    return scope == std::string::npos ? name : name.substr(scope + 2);
}

IAsn1ObjectPtr TAsn1Encodable::TaggedInner(const IAsn1TaggedObjectPtr& obj) {
    if (!obj)
        throw EArgumentNilCryptoException(" \"obj\" Can't be Nil");
    return obj->GetObject();
}

void TAsn1Encodable::ThrowIllegalObject(const char* pattern, const IAsn1Encodable& obj) {
    throw EArgumentCryptoException(Format(pattern, ClassNameOf(obj)));
}

IAsn1ObjectPtr TAsn1Object::ToAsn1Object() const {
    return std::dynamic_pointer_cast<IAsn1Object>(
        std::const_pointer_cast<TAsn1Encodable>(shared_from_this()));
}

} // namespace qn
