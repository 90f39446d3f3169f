#pragma once

#include "ec/point/IECPoint.h"

namespace qn {

// The field operations on element objects, for formulas written once over a
// field arithmetic (see TJacobianFormulas): the same operations as
// TFoldLimbs offers on stack limbs, for elements of any prime field. Each
// result is a new element of the field of its first operand. Small multiples
// are formed by the point's ElementTimes2 and ElementTimes3 (additions).
//
// Looks at the point without owning it: the point outlives this object.
class TElementArithmetic {
  public:
    using TValue = IECFieldElementPtr;

    explicit TElementArithmetic(IFpPoint& point) : FPoint(point) {}

    TValue Add(const TValue& x, const TValue& y) const { return x->Add(y); }
    TValue Subtract(const TValue& x, const TValue& y) const { return x->Subtract(y); }
    TValue Multiply(const TValue& x, const TValue& y) const { return x->Multiply(y); }
    TValue Square(const TValue& x) const { return x->Square(); }
    TValue Twice(const TValue& x) const { return FPoint.ElementTimes2(x); }
    TValue Thrice(const TValue& x) const { return FPoint.ElementTimes3(x); }
    // x y - u v, reduced once.
    TValue MultiplyMinusProduct(const TValue& x, const TValue& y, const TValue& u, const TValue& v) const {
        return x->MultiplyMinusProduct(y, u, v);
    }

    bool IsZero(const TValue& x) const { return x->GetIsZero(); }
    bool IsOne(const TValue& x) const { return x->GetIsOne(); }
    bool Equal(const TValue& x, const TValue& y) const { return x->Equals(y); }

  private:
    IFpPoint& FPoint;
};

} // namespace qn
