#pragma once

#include "ec/keys/IAsymmetricKeyParameter.h"

namespace qn {

// The base of the key classes: whether the key is private. Immutable.
class TAsymmetricKeyParameter : public virtual IAsymmetricKeyParameter {
  public:
    explicit TAsymmetricKeyParameter(bool privateKey) : FprivateKey(privateKey) {}

    bool GetIsPrivate() const override { return FprivateKey; }
    bool GetPrivateKey() const override { return FprivateKey; }

    // Equal to any present key with the same private flag.
    bool Equals(const IAsymmetricKeyParameterPtr& other) const override;
    std::int32_t GetHashCode() const override { return FprivateKey ? 1 : 0; }

  private:
    bool FprivateKey;
};

} // namespace qn
