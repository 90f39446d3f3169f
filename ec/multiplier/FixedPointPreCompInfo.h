#pragma once

#include "ec/multiplier/IFixedPointPreCompInfo.h"

namespace qn {

// The record that the fixed-point comb keeps on a point under "fixed_point".
//
// Invariant: the table is empty or holds 2^width points of the record's point's
// curve, all normalized (affine); the offset is p - 2^d p for the comb spacing d
// of that width. A new record has no offset, an empty table and width 0.
// Between multiplications the table is empty: only the offset and the width
// stay.
class TFixedPointPreCompInfo : public IFixedPointPreCompInfo {
  public:
    std::int32_t GetWidth() const override { return Fm_width; }
    void SetWidth(std::int32_t width) override { Fm_width = width; }
    std::vector<IECPointPtr> GetPreComp() const override { return Fm_preComp; }
    void SetPreComp(std::vector<IECPointPtr> preComp) override { Fm_preComp = std::move(preComp); }
    IECPointPtr GetOffset() const override { return Fm_offset; }
    void SetOffset(const IECPointPtr& offset) override { Fm_offset = offset; }

  private:
    IECPointPtr Fm_offset;               // null in a new record
    std::vector<IECPointPtr> Fm_preComp; // 2^width affine points, or empty
    std::int32_t Fm_width = 0;
};

} // namespace qn
