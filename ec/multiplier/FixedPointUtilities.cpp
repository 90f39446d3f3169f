#include "ec/multiplier/FixedPointUtilities.h"

#include <cassert>

#include "ec/multiplier/FixedPointPreCompInfo.h"

namespace qn {

std::int32_t TFixedPointUtilities::GetCombSize(const IECCurvePtr& curve) {
    const TBigInteger order = curve->GetOrder();
    return order.GetIsInitialized() ? order.GetBitLength() : curve->GetFieldSize() + 1;
}

IFixedPointPreCompInfoPtr TFixedPointUtilities::GetFixedPointPreCompInfo(const IPreCompInfoPtr& preCompInfo) {
    if (auto info = std::dynamic_pointer_cast<IFixedPointPreCompInfo>(preCompInfo))
        return info;
    return std::make_shared<TFixedPointPreCompInfo>();
}

// The comb splits a scalar of `bits` bits into `width` rows of d = ceil(bits /
// width) bits; column i of the comb picks bit i of every row. The table entry
// for a column value j is p + sum of 2^(t d) p over the rows t set in j, so it
// is never the point at infinity (which an affine table could not hold); the
// offset p - 2^d p removes the excess (2^d - 1) p that the d columns collect.
//
// 1. pow2[i] = 2^(i d) p for i < width, by repeated doubling; pow2[width] is
//    the offset. All normalized with one inversion.
// 2. The table is filled row by row from the top: entries with bit `row` set
//    are the entry without it plus pow2[row]. Normalized with one inversion.
// 3. The record is written only now, so a failure above leaves it as it was.
//    A record that was already stored is updated in place and stays stored.
IFixedPointPreCompInfoPtr TFixedPointUtilities::Precompute(const IECPointPtr& p, std::int32_t minWidth) {
    assert(minWidth >= 2 && minWidth <= 16 && "the offset is formed from the second row");
    const IECCurvePtr curve = p->GetCurve();
    const std::size_t n = std::size_t{1} << minWidth;
    const IFixedPointPreCompInfoPtr info = GetFixedPointPreCompInfo(curve->GetPreCompInfo(p, PRECOMP_NAME));
    if (info->GetPreComp().size() >= n)
        return info;

    const std::int32_t bits = GetCombSize(curve);
    const std::int32_t d = (bits + minWidth - 1) / minWidth;
    const std::size_t width = static_cast<std::size_t>(minWidth);
    std::vector<IECPointPtr> pow2(width + 1);
    pow2[0] = p;
    for (std::size_t i = 1; i < width; ++i)
        pow2[i] = pow2[i - 1]->TimesPow2(d);
    pow2[width] = pow2[0]->Subtract(pow2[1]);
    curve->NormalizeAll(pow2);

    std::vector<IECPointPtr> table(n);
    table[0] = pow2[0];
    for (std::size_t row = width; row-- > 0;) {
        const std::size_t step = std::size_t{1} << row;
        for (std::size_t i = step; i < n; i += 2 * step)
            table[i] = table[i - step]->Add(pow2[row]);
    }
    curve->NormalizeAll(table);

    info->SetOffset(pow2[width]);
    info->SetPreComp(std::move(table));
    info->SetWidth(minWidth);
    curve->SetPreCompInfo(p, PRECOMP_NAME, info);
    return info;
}

} // namespace qn
