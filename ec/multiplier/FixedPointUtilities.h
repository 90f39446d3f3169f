#pragma once

#include <cstdint>

#include "ec/multiplier/IFixedPointPreCompInfo.h"
#include "ec/point/IECCurve.h"

namespace qn {

// Builds and finds the comb table of a fixed point. Stateless: the table lives
// in the point's record under PRECOMP_NAME.
class TFixedPointUtilities {
  public:
    static constexpr char PRECOMP_NAME[] = "fixed_point";

    // The number of scalar bits the comb covers: the bit length of the curve's
    // order, or the field size + 1 when the order is unknown.
    static std::int32_t GetCombSize(const IECCurvePtr& curve);

    // preCompInfo itself when it is a fixed-point record, otherwise a new empty one.
    static IFixedPointPreCompInfoPtr GetFixedPointPreCompInfo(const IPreCompInfoPtr& preCompInfo);

    // The point's record, with a table of at least 2^minWidth entries.
    static IFixedPointPreCompInfoPtr Precompute(const IECPointPtr& p, std::int32_t minWidth);
};

} // namespace qn
