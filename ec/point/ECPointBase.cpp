#include "ec/point/ECPointBase.h"

namespace qn {

// SEC 1 v2, section 2.3.3: the point at infinity is the single byte 0x00; a
// compressed point is 02 or 03 (the parity of the affine y) followed by X; an
// uncompressed point is 04, X and Y. X and Y take (field size + 7) / 8 bytes each.
TBytes TECPointBase::GetEncoded(bool compressed) {
    if (GetIsInfinity())
        return TBytes{0x00};
    const IECPointPtr p = Normalize();
    const TBytes x = p->GetXCoord()->GetEncoded();
    TBytes encoded;
    if (compressed) {
        encoded.reserve(x.size() + 1);
        encoded.push_back(p->GetCompressionYBit() ? 0x03 : 0x02);
        encoded.insert(encoded.end(), x.begin(), x.end());
        return encoded;
    }
    const TBytes y = p->GetYCoord()->GetEncoded();
    encoded.reserve(x.size() + y.size() + 1);
    encoded.push_back(0x04);
    encoded.insert(encoded.end(), x.begin(), x.end());
    encoded.insert(encoded.end(), y.begin(), y.end());
    return encoded;
}

IECPointPtr TECPointBase::Multiply(const TBigInteger& k) {
    return RequireCurve()->GetMultiplier()->Multiply(Self(), k);
}

} // namespace qn
