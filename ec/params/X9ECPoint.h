#pragma once

#include "core/asn1/Asn1Encodable.h"
#include "core/asn1/IAsn1OctetString.h"
#include "ec/params/IX9ECPoint.h"
#include "ec/point/IECCurve.h"

namespace qn {

// A point held as its encoding (SEC 1, section 2.3.3) in a DER octet string.
// Invariant: Fencoding never changes. Fp is the normalised point once known:
// given at construction, or decoded through Fc on the first GetPoint; a failed
// decoding leaves it unknown. Fc is null when the holder was made from a point.
// Both are held: the point refers to its curve only weakly, and the curve does
// not refer to this holder.
class TX9ECPoint : public TAsn1Encodable, public IX9ECPoint {
  public:
    // The encoding is copied; an empty one raises EArgumentNilCryptoException.
    TX9ECPoint(const IECCurvePtr& c, const TBytes& encoding);
    TX9ECPoint(const IECCurvePtr& c, const IAsn1OctetStringPtr& s);
    // The point's uncompressed or compressed encoding; the point is kept normalised.
    explicit TX9ECPoint(const IECPointPtr& p, bool compressed = false);

    TBytes GetPointEncoding() const override { return Fencoding->GetOctets(); }
    bool GetIsPointCompressed() const override;
    // Decoding errors of the curve pass to the caller; the next call decodes again.
    IECPointPtr GetPoint() override;
    IAsn1ObjectPtr ToAsn1Object() const override { return Fencoding; }

  private:
    IAsn1OctetStringPtr Fencoding;
    IECCurvePtr Fc;
    IECPointPtr Fp;
};

} // namespace qn
