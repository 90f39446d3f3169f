/*
 * Implements octet strings over a non-empty byte array: copies, a stream or hex text of the
 * octets, content equality and hashing, and GetInstance lookup. The tagged lookup defers to the
 * untagged one or joins the parts of a constructed encoding into a new TDerOctetString.
 */
#include "core/asn1/Asn1OctetString.h"

#include <sstream>

#include "core/asn1/DerOctetString.h"
#include "core/asn1/DerSequence.h"
#include "core/encoding/ArrayUtils.h"
#include "core/encoding/Hex.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"

namespace qn {

// Rejecting empty input here also covers the encoding constructor, which delegates to this one.
TAsn1OctetString::TAsn1OctetString(TBytes str) : FStr(std::move(str)) {
    if (FStr.empty())
        throw EArgumentNilCryptoException("\"Str\" Cannot be Nil");
}

TAsn1OctetString::TAsn1OctetString(const IAsn1Encodable& obj) : TAsn1OctetString(obj.GetEncoded("DER")) {}

std::shared_ptr<std::istream> TAsn1OctetString::GetOctetStream() const {
    // Each call builds a fresh stream over a copy, so readers never share a read position.
    return std::make_shared<std::istringstream>(std::string(FStr.begin(), FStr.end()));
}

IAsn1OctetStringParserPtr TAsn1OctetString::GetParser() const {
    return std::dynamic_pointer_cast<IAsn1OctetStringParser>(
        std::const_pointer_cast<TAsn1Encodable>(shared_from_this()));
}

std::string TAsn1OctetString::ToString() const {
    std::string text = "#";
    text += THex::Encode(FStr);
    return text;
}

bool TAsn1OctetString::Asn1Equals(const IAsn1Object& other) const {
    // Any IDerOctetString with the same octets counts as equal, not only this class.
    const auto* octets = dynamic_cast<const IDerOctetString*>(&other);
    return octets != nullptr && octets->GetOctets() == FStr;
}

std::int32_t TAsn1OctetString::Asn1GetHashCode() const {
    return TArrayUtils::GetArrayHashCode(FStr);
}

IAsn1OctetStringPtr TAsn1OctetString::GetInstance(const IAsn1EncodablePtr& obj) {
    if (const auto tagged = std::dynamic_pointer_cast<IAsn1TaggedObject>(obj))
        return GetInstance(IAsn1EncodablePtr(tagged->GetObject()));
    return InstanceOf<IAsn1OctetString>(obj, "Illegal Object in GetInstance:  %s, \"obj\"");
}

IAsn1OctetStringPtr TAsn1OctetString::GetInstance(const IAsn1TaggedObjectPtr& obj, bool isExplicit) {
    const IAsn1ObjectPtr inner = TaggedInner(obj);
    if (isExplicit || std::dynamic_pointer_cast<IAsn1OctetString>(inner))
        return GetInstance(IAsn1EncodablePtr(inner));
    // X.690 section 8.7.3: the constructed form's parts, in order.
    const TDerSequencePtr parts = TDerSequence::GetInstance(inner);
    TBytes octets;
    for (std::size_t i = 0; i < parts->GetCount(); ++i) {
        // Parts {01 02} and {03} give {01 02 03}; a part that is neither an octet string nor a
        // tagged object raises EArgumentCryptoException through GetInstance.
        const TBytes part = GetInstance((*parts)[i])->GetOctets();
        octets.insert(octets.end(), part.begin(), part.end());
    }
    return std::make_shared<TDerOctetString>(std::move(octets));
}

} // namespace qn
