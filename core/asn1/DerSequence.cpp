/*
 * Holds a SEQUENCE's elements and provides its equality, hash and DER output. The constructor
 * rejects null elements, which is why later members dereference each element without checking.
 * Equality compares the elements pairwise and in order through their own Equals. Encode joins the
 * elements' DER forms and wraps them in one tag and length.
 */
#include "core/asn1/DerSequence.h"

#include "core/asn1/DerOutputStream.h"
#include "platform/Exceptions.h"

namespace qn {

namespace {
constexpr std::int32_t SequenceTag = 0x30; // universal 16, constructed
}

TDerSequence::TDerSequence(std::vector<IAsn1EncodablePtr> elements) : FElements(std::move(elements)) {
    for (const IAsn1EncodablePtr& element : FElements)
        if (!element)
            throw EArgumentNilCryptoException("\"element\" Cannot be Nil");
}

bool TDerSequence::Asn1Equals(const IAsn1Object& other) const {
    // Only another TDerSequence can compare equal, and only when it has the same element count.
    const auto* sequence = dynamic_cast<const TDerSequence*>(&other);
    if (sequence == nullptr || sequence->FElements.size() != FElements.size())
        return false;
    for (std::size_t i = 0; i < FElements.size(); ++i)
        if (!FElements[i]->Equals(sequence->FElements[i].get()))
            return false;
    return true;
}

std::int32_t TDerSequence::Asn1GetHashCode() const {
    // The count seeds the hash, and each element is mixed in by multiplying by 257 and xoring, so
    // element order changes the result. Unsigned arithmetic wraps rather than overflowing.
    std::uint32_t hash = static_cast<std::uint32_t>(FElements.size());
    for (const IAsn1EncodablePtr& element : FElements)
        hash = hash * 257u ^ static_cast<std::uint32_t>(element->GetHashCode());
    return static_cast<std::int32_t>(hash);
}

void TDerSequence::Encode(TDerOutputStream& out) const {
    TBytes contents;
    for (const IAsn1EncodablePtr& element : FElements) {
        // Each element encodes itself completely, because the sequence's length must be known
        // before its contents are written.
        const TBytes der = element->GetDerEncoded();
        contents.insert(contents.end(), der.begin(), der.end());
    }
    out.WriteEncoded(SequenceTag, contents);
}

TDerSequencePtr TDerSequence::GetInstance(const IAsn1EncodablePtr& obj) {
    return InstanceOf<TDerSequence>(obj, "Illegal Object in GetInstance: %s");
}

} // namespace qn
