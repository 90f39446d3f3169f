#pragma once

#include <memory>
#include <string>
#include <unordered_map>

namespace qn {

// A precomputation that a multiplier attaches to a point by name (the comb keeps
// its table under "fixed_point"). The record's content belongs to its user.
class IPreCompInfo {
  public:
    virtual ~IPreCompInfo() = default;
};

using IPreCompInfoPtr = std::shared_ptr<IPreCompInfo>;

// The records of one point by name. Owned by the point; read and filled only by
// the point's curve, under the class-wide curve lock.
using TPreCompTable = std::unordered_map<std::string, IPreCompInfoPtr>;
using TPreCompTablePtr = std::shared_ptr<TPreCompTable>;

} // namespace qn
