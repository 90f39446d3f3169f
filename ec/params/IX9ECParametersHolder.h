#pragma once

#include "ec/params/IX9ECParameters.h"

namespace qn {

// Hands out one named curve's parameter set, created on first demand.
class IX9ECParametersHolder {
  public:
    virtual ~IX9ECParametersHolder() = default;
    virtual IX9ECParametersPtr CreateParameters() = 0;
    virtual IX9ECParametersPtr GetParameters() = 0;
};

using IX9ECParametersHolderPtr = std::shared_ptr<IX9ECParametersHolder>;

} // namespace qn
