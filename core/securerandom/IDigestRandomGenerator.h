#pragma once

#include "core/random/IRandomGenerator.h"

namespace qn {

// A seedable generator built on a digest (TDigestRandomGenerator).
class IDigestRandomGenerator : public IRandomGenerator {};

using IDigestRandomGeneratorPtr = std::shared_ptr<IDigestRandomGenerator>;

} // namespace qn
