#include "ec/multiplier/FixedPointCombMultiplier.h"

#include "ec/multiplier/FixedPointUtilities.h"
#include "ec/point/IECCurve.h"
#include "platform/Exceptions.h"

namespace qn {

namespace {

// Releases the record's table when the multiplication ends, however it ends:
// entry 0 is the point itself, so a table left in the point's own record would
// keep the point alive for ever.
struct TTableRelease {
    IFixedPointPreCompInfo& info;
    ~TTableRelease() { info.SetPreComp({}); }
};

} // namespace

std::int32_t TFixedPointCombMultiplier::GetWidthForCombSize(std::int32_t combSize) {
    return combSize > 257 ? 6 : 5;
}

// With d = ceil(size / width), bit j of k sits in row j div d, column j mod d.
// Step i reads column top - i (top = d width - 1 is the top bit of the top
// row) down all rows, the top row's bit becoming the most significant bit of
// the table index. After d steps R = k p + (2^d - 1) p, since every table
// entry carries one extra p; the stored offset p - 2^d p takes that away.
IECPointPtr TFixedPointCombMultiplier::MultiplyPositive(const IECPointPtr& p, const TBigInteger& k) {
    const IECCurvePtr curve = p->GetCurve();
    const std::int32_t size = TFixedPointUtilities::GetCombSize(curve);
    if (k.GetBitLength() > size)
        throw EInvalidOperationCryptoException(
            "Fixed-Point Comb Doesn't Support Scalars Larger Than The Curve Order");

    const IFixedPointPreCompInfoPtr info = TFixedPointUtilities::Precompute(p, GetWidthForCombSize(size));
    const TTableRelease release{*info};
    const std::vector<IECPointPtr> table = info->GetPreComp();
    const std::int32_t width = info->GetWidth();
    const std::int32_t d = (size + width - 1) / width;
    const std::int32_t top = d * width - 1;

    IECPointPtr r = curve->GetInfinity();
    for (std::int32_t i = 0; i < d; ++i) {
        std::size_t index = 0;
        for (std::int32_t j = top - i; j >= 0; j -= d)
            index = (index << 1) | (k.TestBit(j) ? 1u : 0u);
        r = r->TwicePlus(table[index]);
    }
    return r->Add(info->GetOffset());
}

} // namespace qn
