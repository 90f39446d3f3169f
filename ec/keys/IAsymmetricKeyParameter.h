#pragma once

#include <cstdint>
#include <memory>

namespace qn {

class IAsymmetricKeyParameter;
using IAsymmetricKeyParameterPtr = std::shared_ptr<IAsymmetricKeyParameter>;

// One key of a key pair; the key classes hand out their own interfaces, which
// a caller reaches with std::dynamic_pointer_cast.
class IAsymmetricKeyParameter {
  public:
    virtual ~IAsymmetricKeyParameter() = default;

    virtual bool GetIsPrivate() const = 0;
    // The same flag as GetIsPrivate.
    virtual bool GetPrivateKey() const = 0;

    // Each key class compares what it holds; an absent other is never equal.
    virtual bool Equals(const IAsymmetricKeyParameterPtr& other) const = 0;
    virtual std::int32_t GetHashCode() const = 0;
};

} // namespace qn
