/*
 * Declares SHA-256 as a 32-byte digest that adds only its initial values and output to the shared
 * base.
 */
#pragma once

#include "core/hash/SHA2_256Base.h"

namespace qn {

// SHA-256 (FIPS 180-4): 32-byte digest.
class TSHA2_256 : public TSHA2_256Base {
  public:
    TSHA2_256();

    std::string GetName() const override { return "TSHA2_256"; }
    void Initialize() override;

  protected:
    TBytes GetResult() override;
};

} // namespace qn
