/*
 * Keeps a point as its encoding and turns it into a point on demand, either from a point given at
 * construction or by decoding through the curve on the first GetPoint.
 */
#include "ec/params/X9ECPoint.h"

#include "core/asn1/DerOctetString.h"

namespace qn {

TX9ECPoint::TX9ECPoint(const IECCurvePtr& c, const TBytes& encoding)
    : Fencoding(std::make_shared<TDerOctetString>(encoding)), Fc(c) {}

TX9ECPoint::TX9ECPoint(const IECCurvePtr& c, const IAsn1OctetStringPtr& s) : TX9ECPoint(c, s->GetOctets()) {}

TX9ECPoint::TX9ECPoint(const IECPointPtr& p, bool compressed)
    : Fencoding(std::make_shared<TDerOctetString>(p->GetEncoded(compressed))), Fp(p->Normalize()) {}

bool TX9ECPoint::GetIsPointCompressed() const {
    const TBytes encoding = Fencoding->GetOctets();
    // A leading byte of 0x02 or 0x03 marks the compressed SEC 1 form; an empty encoding counts as
    // uncompressed.
    return !encoding.empty() && (encoding[0] == 0x02 || encoding[0] == 0x03);
}

// The cache is written without a lock: all callers run on one thread.
IECPointPtr TX9ECPoint::GetPoint() {
    if (!Fp)
        Fp = Fc->DecodePoint(Fencoding->GetOctets())->Normalize();
    return Fp;
}

} // namespace qn
