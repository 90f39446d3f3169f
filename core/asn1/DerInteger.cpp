/*
 * Wraps an integer as its minimal two's-complement bytes, built from a big integer, an int32 or
 * checked raw bytes, and writes them under tag 2. Equality and hash use only those bytes, which
 * the minimal form makes unique for each value.
 */
#include "core/asn1/DerInteger.h"

#include "core/asn1/Asn1OctetString.h"
#include "core/asn1/DerOutputStream.h"
#include "core/encoding/ArrayUtils.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"

namespace qn {

TDerInteger::TDerInteger(const TBigInteger& value) {
    if (!value.GetIsInitialized())
        throw EArgumentNilCryptoException(" \"value\" Can't be Nil");
    Fbytes = value.ToByteArray();
}

TDerInteger::TDerInteger(std::int32_t value) : Fbytes(TBigInteger::ValueOf(value).ToByteArray()) {}

TDerInteger::TDerInteger(const TBytes& bytes) {
    // X.690 section 8.3.2: the first nine bits are never all equal.
    const bool padded =
        bytes.size() > 1 && ((bytes[0] == 0x00 && bytes[1] < 0x80) || (bytes[0] == 0xFF && bytes[1] >= 0x80));
    // {00 7F} and {FF 80} are rejected because 7F and 80 alone already mean 127 and -128; {00 80}
    // is kept, since 80 alone would be negative.
    if (bytes.empty() || padded)
        throw EArgumentCryptoException("Malformed Integer");
    Fbytes = bytes;
}

TBigInteger TDerInteger::GetPositiveValue() const {
    // Reads the bytes as an unsigned magnitude: {FF} gives 255 here but -1 from GetValue.
    return TBigInteger(1, Fbytes);
}

TBigInteger TDerInteger::GetValue() const {
    return TBigInteger(Fbytes);
}

std::string TDerInteger::ToString() const {
    return GetValue().ToString();
}

bool TDerInteger::Asn1Equals(const IAsn1Object& other) const {
    const auto* integer = dynamic_cast<const IDerInteger*>(&other);
    return integer != nullptr && integer->GetBytes() == Fbytes;
}

std::int32_t TDerInteger::Asn1GetHashCode() const {
    return TArrayUtils::GetArrayHashCode(Fbytes);
}

void TDerInteger::Encode(TDerOutputStream& out) const {
    out.WriteEncoded(2, Fbytes);
}

IDerIntegerPtr TDerInteger::GetInstance(const IAsn1EncodablePtr& obj) {
    return InstanceOf<IDerInteger>(obj, "Illegal Object in GetInstance: %s");
}

IDerIntegerPtr TDerInteger::GetInstance(const IAsn1TaggedObjectPtr& obj, bool isExplicit) {
    const IAsn1ObjectPtr inner = TaggedInner(obj);
    if (isExplicit || std::dynamic_pointer_cast<IDerInteger>(inner))
        return GetInstance(IAsn1EncodablePtr(inner));
    // The bytes constructor checks the octets, so empty or non-minimal content raises
    // EArgumentCryptoException.
    return std::make_shared<TDerInteger>(TAsn1OctetString::GetInstance(inner)->GetOctets());
}

} // namespace qn
