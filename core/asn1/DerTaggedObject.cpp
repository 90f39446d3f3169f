#include "core/asn1/DerTaggedObject.h"

#include <cassert>

#include "core/asn1/DerOutputStream.h"
#include "platform/Exceptions.h"

namespace qn {

namespace {

// X.690 section 8.1.2: class bits 10 (context-specific) and the constructed bit.
constexpr std::uint8_t ContextClass = 0x80;
constexpr std::uint8_t Constructed = 0x20;
// Higher tag numbers take further identifier bytes, which no value here needs.
constexpr std::int32_t MaxLowTagNo = 30;

} // namespace

TDerTaggedObject::TDerTaggedObject(bool isExplicit, std::int32_t tagNo, const IAsn1EncodablePtr& obj)
    : FisExplicit(isExplicit), FtagNo(tagNo) {
    if (!obj)
        throw EArgumentNilCryptoException(" \"obj\" Can't be Nil");
    if (tagNo < 0 || tagNo > MaxLowTagNo)
        throw EArgumentCryptoException("Tag numbers of tagged objects lie between 0 and 30");
    Fobj = obj->ToAsn1Object();
}

bool TDerTaggedObject::Asn1Equals(const IAsn1Object& other) const {
    const auto* tagged = dynamic_cast<const IAsn1TaggedObject*>(&other);
    return tagged != nullptr && tagged->GetTagNo() == FtagNo && tagged->IsExplicit() == FisExplicit &&
           Fobj->Equals(tagged->GetObject().get());
}

std::int32_t TDerTaggedObject::Asn1GetHashCode() const {
    const std::uint32_t kind = FisExplicit ? 0x0Fu : 0xF0u;
    return std::int32_t(std::uint32_t(FtagNo) ^ kind ^ std::uint32_t(Fobj->GetHashCode()));
}

void TDerTaggedObject::Encode(TDerOutputStream& out) const {
    const TBytes inner = Fobj->GetDerEncoded();
    if (FisExplicit) {
        out.WriteEncoded(ContextClass | Constructed | FtagNo, inner);
        return;
    }
    // The inner values have one-byte tags; the contents follow the tag and
    // the length (short form, or 0x80 + the count of length bytes).
    assert(inner.size() >= 2 && (inner[0] & 0x1F) != 0x1F);
    const std::size_t header = inner[1] < 0x80 ? 2 : 2 + (inner[1] & 0x7F);
    out.WriteEncoded(ContextClass | (inner[0] & Constructed) | FtagNo,
                     TBytes(inner.begin() + header, inner.end()));
}

} // namespace qn
