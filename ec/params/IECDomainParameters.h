#pragma once

#include <cstdint>
#include <memory>

#include "core/bigint/BigInteger.h"
#include "ec/point/IECCurve.h"
#include "ec/point/IECPoint.h"
#include "platform/Types.h"

namespace qn {

class IECDomainParameters;
using IECDomainParametersPtr = std::shared_ptr<IECDomainParameters>;

// A curve with its base point G, the order n of G, the cofactor h and the
// seed the curve was made from (empty when it has none), as one value.
class IECDomainParameters {
  public:
    virtual ~IECDomainParameters() = default;

    virtual IECCurvePtr GetCurve() const = 0;
    // G in affine form.
    virtual IECPointPtr GetG() const = 0;
    virtual TBigInteger GetH() const = 0;
    virtual TBigInteger GetN() const = 0;
    virtual TBytes GetSeed() const = 0;

    // Same curve, G, n and h; the seed does not take part.
    virtual bool Equals(const IECDomainParametersPtr& other) const = 0;
    virtual std::int32_t GetHashCode() const = 0;
};

} // namespace qn
