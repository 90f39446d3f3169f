#pragma once

#include "ec/curve/ECCurve.h"

namespace qn {

// A curve over the prime field GF(q): square-root decompression and the range
// of field values.
class TAbstractFpCurve : public TECCurve, public virtual IAbstractFpCurve {
  public:
    // (x, y) from x and the parity of y; raises "Invalid Point Compression" when
    // x^3 + a x + b has no square root.
    IECPointPtr DecompressPoint(std::int32_t yTilde, const TBigInteger& x) override;
    // An initialised value in [0, q).
    bool IsValidFieldElement(const TBigInteger& x) const override;

  protected:
    explicit TAbstractFpCurve(const TBigInteger& q);
};

} // namespace qn
