#pragma once

#include <cstdint>
#include <memory>

#include "ec/multiplier/AbstractECMultiplier.h"

namespace qn {

// Multiplication of a fixed point by the comb method: the scalar's bits are laid
// out in `width` rows of d bits, and each of the d steps doubles the sum and
// adds one table entry chosen by a column of bits. On secp256k1 (256-bit order,
// width 5) that is 52 double-and-add steps instead of one doubling per bit.
//
// Stateless: the table lives in the point's "fixed_point" record, see
// TFixedPointUtilities. Only the offset and the width stay stored between
// multiplications; the table is rebuilt for each one and released afterwards.
class TFixedPointCombMultiplier : public TAbstractECMultiplier {
  public:
    // 6 for combs longer than 257 bits, otherwise 5 (32 table entries).
    virtual std::int32_t GetWidthForCombSize(std::int32_t combSize);

  protected:
    // Raises EInvalidOperationCryptoException when k is longer than the comb.
    IECPointPtr MultiplyPositive(const IECPointPtr& p, const TBigInteger& k) override;
};

using TFixedPointCombMultiplierPtr = std::shared_ptr<TFixedPointCombMultiplier>;

} // namespace qn
