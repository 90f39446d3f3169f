#pragma once

#include <mutex>

#include "core/asn1/Asn1Encodable.h"
#include "core/asn1/IAsn1TaggedObject.h"
#include "core/asn1/IDerObjectIdentifier.h"
#include "core/bigint/BigInteger.h"

namespace qn {

// An object identifier. Invariant: Fidentifier never changes; it is canonical
// dotted decimal ("1.2.840.113549.2.5": first arc 0-2, a second arc below 40
// under 0 and 1, arcs without leading zeros), so that text and body determine
// each other. Fbody is empty until first
// asked for, then kept; filling it is guarded by the class lock, which also
// guards the cache of decoded identifiers (1024 direct-mapped slots). Both
// exist between CreateCache and DestroyCache (start-up and exit).
class TDerObjectIdentifier : public TAsn1Object, public IDerObjectIdentifier {
  public:
    // Empty text raises EArgumentNilCryptoException, invalid or non-canonical
    // text EFormatCryptoException.
    explicit TDerObjectIdentifier(const std::string& identifier);
    // oid's text + "." + branchID; an invalid branch (also one with an arc
    // written with a leading zero) raises EArgumentCryptoException.
    TDerObjectIdentifier(const IDerObjectIdentifier& oid, const std::string& branchID);
    // The identifier a DER body stands for. An empty body, or one whose last
    // byte announces a further byte, raises EArgumentCryptoException; a
    // subidentifier padded with a leading 0x80 byte raises EFormatCryptoException.
    explicit TDerObjectIdentifier(const TBytes& body);

    std::string GetId() const override { return Fidentifier; }
    std::string ToString() const override { return Fidentifier; }
    TBytes GetBody() const override;
    IDerObjectIdentifierPtr Branch(const std::string& branchID) const override;
    bool On(const IDerObjectIdentifier& stem) const override;

    bool Asn1Equals(const IAsn1Object& other) const override;
    std::int32_t Asn1GetHashCode() const override;
    void Encode(TDerOutputStream& out) const override;

    // The identifier for a body through the cache: the same body twice gives
    // the same object while its slot is not taken by another body.
    static IDerObjectIdentifierPtr FromOctetString(const TBytes& enc);
    // None gives none, an identifier itself; anything else raises EArgumentCryptoException.
    static IDerObjectIdentifierPtr GetInstance(const IAsn1EncodablePtr& obj);
    // The identifier under a tag: explicitly tagged, or implicitly tagged
    // around an identifier, the inner value as above; otherwise the identifier
    // whose body the inner value holds as an octet string. No tagged object
    // raises EArgumentNilCryptoException.
    static IDerObjectIdentifierPtr GetInstance(const IAsn1TaggedObjectPtr& obj, bool explicitly);
    static IDerObjectIdentifierPtr GetInstance(const TBytes& body);

    static void CreateCache();
    static void DestroyCache();

    // Base-128 arcs (X.690, section 8.19.2), appended to out.
    static void WriteField(TBytes& out, std::int64_t fieldValue);
    static void WriteField(TBytes& out, const TBigInteger& fieldValue);

  private:
    void DoOutput(TBytes& out) const;
    static std::string MakeOidStringFromBytes(const TBytes& bytes);
    static bool IsValidIdentifier(const std::string& identifier);
    static bool IsValidBranch(const std::string& branch, std::size_t start);

    std::string Fidentifier;
    mutable TBytes Fbody;
};

} // namespace qn
