#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ec/point/IECPoint.h"
#include "ec/point/IPreCompInfo.h"

namespace qn {

// The fixed-point comb's record on a point: the comb table of that point, the
// width it was built for and the offset point that the comb adds at the end.
class IFixedPointPreCompInfo : public IPreCompInfo {
  public:
    virtual std::int32_t GetWidth() const = 0;
    virtual void SetWidth(std::int32_t width) = 0;
    // A copy of the table: a caller keeps using it when the record's own table is
    // released.
    virtual std::vector<IECPointPtr> GetPreComp() const = 0;
    virtual void SetPreComp(std::vector<IECPointPtr> preComp) = 0;
    virtual IECPointPtr GetOffset() const = 0;
    virtual void SetOffset(const IECPointPtr& offset) = 0;
};

using IFixedPointPreCompInfoPtr = std::shared_ptr<IFixedPointPreCompInfo>;

} // namespace qn
