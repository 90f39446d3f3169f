#include "ec/point/ECPointBase.h"

#include <algorithm>

namespace qn {

// SEC 1 v2, section 2.3.3: the point at infinity is the single byte 0x00; a
// compressed point is 02 or 03 (the parity of the affine y) followed by X; an
// uncompressed point is 04, X and Y. X and Y take (field size + 7) / 8 bytes each.
TBytes TECPointBase::GetEncoded(bool compressed) {
    if (GetIsInfinity())
        return TBytes{0x00};
    const IECPointPtr p = Normalize();
    const TBytes x = p->GetXCoord()->GetEncoded();
    if (compressed) {
        TBytes encoded(1 + x.size());
        encoded[0] = p->GetCompressionYBit() ? 0x03 : 0x02;
        std::copy(x.begin(), x.end(), encoded.begin() + 1);
        return encoded;
    }
    const TBytes y = p->GetYCoord()->GetEncoded();
    TBytes encoded(1 + x.size() + y.size());
    encoded[0] = 0x04;
    std::copy(y.begin(), y.end(), std::copy(x.begin(), x.end(), encoded.begin() + 1));
    return encoded;
}

IECPointPtr TECPointBase::Multiply(const TBigInteger& k) {
    return RequireCurve()->GetMultiplier()->Multiply(Self(), k);
}

} // namespace qn
