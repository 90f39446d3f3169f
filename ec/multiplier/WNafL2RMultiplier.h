#pragma once

#include <cstdint>
#include <vector>

#include "ec/multiplier/AbstractECMultiplier.h"

namespace qn {

// Left-to-right multiplication by the width-w non-adjacent form of k: every
// non-zero digit is odd and below 2^(w-1) in magnitude and is followed by at
// least w-1 zeros, so one addition of a precomputed odd multiple of p (or its
// negation) comes per w doublings on average. The multiplier holds no state.
class TWNafL2RMultiplier : public TAbstractECMultiplier {
  public:
    // The width-w NAF of k > 0, least significant digit first.
    static std::vector<std::int32_t> GenerateWindowNaf(std::int32_t width, const TBigInteger& k);

  protected:
    IECPointPtr MultiplyPositive(const IECPointPtr& p, const TBigInteger& k) override;

  private:
    // Wider windows pay off for longer scalars: fewer additions against a
    // larger table of 2^(w-2) odd multiples.
    static std::int32_t WindowWidth(std::int32_t bitLength);
};

} // namespace qn
