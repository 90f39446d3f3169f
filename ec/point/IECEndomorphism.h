#pragma once

#include <memory>

namespace qn {

class IECPoint;

// A map of points to points of the same curve.
class IECPointMap {
  public:
    virtual ~IECPointMap() = default;
    virtual std::shared_ptr<IECPoint> Map(const std::shared_ptr<IECPoint>& p) = 0;
};

using IECPointMapPtr = std::shared_ptr<IECPointMap>;

// An endomorphism of a curve's group, given by a point map.
class IECEndomorphism {
  public:
    virtual ~IECEndomorphism() = default;
    virtual IECPointMapPtr GetPointMap() = 0;
    virtual bool GetHasEfficientPointMap() = 0;
};

using IECEndomorphismPtr = std::shared_ptr<IECEndomorphism>;

} // namespace qn
