#pragma once

#include "ec/point/IECEndomorphism.h"
#include "ec/point/IECPoint.h"

namespace qn {

// Maps a point to the same point with its stored x multiplied by a scale: for
// beta a cube root of unity, (x, y) -> (beta x, y) is lambda * (x, y). The
// scale works on a projective x too, since it commutes with the division by Z.
class TScaleXPointMap : public IECPointMap {
  public:
    explicit TScaleXPointMap(const IECFieldElementPtr& scale) : Fscale(scale) {}
    IECPointPtr Map(const IECPointPtr& p) override { return p->ScaleX(Fscale); }

  private:
    IECFieldElementPtr Fscale;
};

} // namespace qn
