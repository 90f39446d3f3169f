#pragma once

#include <cstdint>
#include <optional>

namespace qn {

// What an addition in Jacobian coordinates found.
enum class TJacobianSum {
    Sum,      // the sum is computed
    Doubling, // the operands are one point: their sum is its double
    Infinity, // the operands are each other's negatives
};

// The doubling of the Jacobian-modified system and the addition of the
// Jacobian ones, each written once over a field arithmetic. TFpPoint runs them
// on element objects (TElementArithmetic) for every prime field, and on stack
// limbs (TFoldLimbs) for the fields that TFoldReduction serves, secp256k1's
// among them, where no element is made for an intermediate value. Both give
// the same values.
//
// TArithmetic supplies TValue (a field value, copyable) and, on values, Add,
// Subtract, Multiply, Square, Twice (x + x), Thrice (x + x + x),
// MultiplyMinusProduct(x, y, u, v) = x y - u v, IsZero, IsOne and Equal.
template <typename TArithmetic> class TJacobianFormulas {
  public:
    using TValue = typename TArithmetic::TValue;

    // (x, y, z) stands for the affine point (x / z^2, y / z^3); in the
    // Jacobian-modified system w = a z^4 rides along. Not the point at infinity.
    struct TPoint {
        TValue x, y, z, w;
    };

    explicit TJacobianFormulas(const TArithmetic& field) : FField(field) {}

    // p := 2 p in the Jacobian-modified system, for p.y not zero. W = a Z^4
    // is kept, so that no product with a is needed; with U = 2 Y^2:
    //   M = 3 X^2 + W, S = 2 X U, X3 = M^2 - 2 S, Y3 = M (S - X3) - 2 U^2,
    //   Z3 = 2 Y Z, W3 = 2 (2 U^2) W.
    // A zero W (a = 0) is neither added nor updated. Without updateW (an
    // addition follows, which makes its own W) p.w keeps the old W.
    void Double(TPoint& p, bool updateW) const {
        const bool hasW = !FField.IsZero(p.w);
        TValue m = FField.Thrice(FField.Square(p.x));
        if (hasW)
            m = FField.Add(m, p.w);
        const TValue twoY = FField.Twice(p.y);
        const TValue u = FField.Multiply(twoY, p.y);
        const TValue s = FField.Twice(FField.Multiply(p.x, u));
        const TValue eightT = FField.Twice(FField.Square(u));
        if (updateW && hasW)
            p.w = FField.Twice(FField.Multiply(eightT, p.w));
        p.x = FField.Subtract(FField.Square(m), FField.Twice(s));
        p.y = FField.Subtract(FField.Multiply(m, FField.Subtract(s, p.x)), eightT);
        p.z = FField.IsOne(p.z) ? twoY : FField.Multiply(twoY, p.z);
    }

    // p := 2^e p by e doublings that carry W. False when a doubling meets
    // y = 0: then 2^e p is the point at infinity and p is left half done.
    bool DoubleTimes(TPoint& p, std::int32_t e) const {
        for (std::int32_t i = 0; i < e; ++i) {
            if (FField.IsZero(p.y))
                return false;
            Double(p, true);
        }
        return true;
    }

    // sum := p1 + p2 (x, y and z; w is neither read nor written) when the
    // result is TJacobianSum::Sum. zSquared receives z^2 of the sum when it
    // comes for free, for the caller's W.
    //  - Equal Z (not one): the shared Z cancels, so the differences are taken
    //    directly and Z3 = dx Z.
    //  - Otherwise: U1 = X1 Z2^2, U2 = X2 Z1^2, S1 = Y1 Z2^3, S2 = Y2 Z1^3,
    //    H = U1 - U2, R = S1 - S2, X3 = R^2 + H^3 - 2 U1 H^2,
    //    Y3 = (U1 H^2 - X3) R - H^3 S1, Z3 = H Z1 Z2, skipping every product
    //    with a Z that is one (then Z3 may be H itself, whose square is known).
    TJacobianSum Add(const TPoint& p1, const TPoint& p2, TPoint& sum, std::optional<TValue>& zSquared) const {
        const bool z1IsOne = FField.IsOne(p1.z);
        if (!z1IsOne && FField.Equal(p1.z, p2.z))
            return AddWithEqualZ(p1, p2, sum);
        const TScaled scaled2 = z1IsOne ? TScaled{p2.x, p2.y} : OverZ(p2, p1.z);
        const bool z2IsOne = FField.IsOne(p2.z);
        const TScaled scaled1 = z2IsOne ? TScaled{p1.x, p1.y} : OverZ(p1, p2.z);
        const TValue h = FField.Subtract(scaled1.u, scaled2.u), r = FField.Subtract(scaled1.s, scaled2.s);
        if (FField.IsZero(h))
            return FField.IsZero(r) ? TJacobianSum::Doubling : TJacobianSum::Infinity;
        const TValue hSquared = FField.Square(h);
        const TValue g = FField.Multiply(hSquared, h);
        const TValue v = FField.Multiply(hSquared, scaled1.u);
        sum.x = FField.Subtract(FField.Add(FField.Square(r), g), FField.Twice(v));
        sum.y = FField.MultiplyMinusProduct(FField.Subtract(v, sum.x), r, g, scaled1.s);
        sum.z = z1IsOne ? h : FField.Multiply(h, p1.z);
        if (!z2IsOne)
            sum.z = FField.Multiply(sum.z, p2.z);
        if (z1IsOne && z2IsOne)
            zSquared = hSquared;
        return TJacobianSum::Sum;
    }

  private:
    // x and y of a point over the square and the cube of another point's Z.
    struct TScaled {
        TValue u, s;
    };

    // (X Z^2, Y Z^3) of p.
    TScaled OverZ(const TPoint& p, const TValue& z) const {
        const TValue zSquared = FField.Square(z);
        return {FField.Multiply(zSquared, p.x), FField.Multiply(FField.Multiply(zSquared, z), p.y)};
    }

    TJacobianSum AddWithEqualZ(const TPoint& p1, const TPoint& p2, TPoint& sum) const {
        const TValue dx = FField.Subtract(p1.x, p2.x), dy = FField.Subtract(p1.y, p2.y);
        if (FField.IsZero(dx))
            return FField.IsZero(dy) ? TJacobianSum::Doubling : TJacobianSum::Infinity;
        const TValue c = FField.Square(dx);
        const TValue x1c = FField.Multiply(p1.x, c), x2c = FField.Multiply(p2.x, c);
        const TValue a1 = FField.Multiply(FField.Subtract(x1c, x2c), p1.y);
        sum.x = FField.Subtract(FField.Subtract(FField.Square(dy), x1c), x2c);
        sum.y = FField.Subtract(FField.Multiply(FField.Subtract(x1c, sum.x), dy), a1);
        sum.z = FField.Multiply(dx, p1.z);
        return TJacobianSum::Sum;
    }

    TArithmetic FField;
};

} // namespace qn
