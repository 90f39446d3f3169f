#include "ec/field/FpFieldElement.h"

#include <cassert>
#include <optional>

#include "ec/field/FoldReduction.h"
#include "ec/field/Mod.h"
#include "ec/field/Nat.h"
#include "platform/Exceptions.h"

namespace qn {

namespace {

const TBigInteger& One() {
    return TBigInteger::One();
}

TBigInteger PowerOfTwo(std::int32_t n) {
    return One().ShiftLeft(n);
}

// The value's words, least significant first, in len words. Raises for a
// negative value or one that needs more than bits bits.
TNatWords ToWords(const TBigInteger& value, std::int32_t bits, std::size_t len) {
    if (value.GetSignValue() < 0 || value.GetBitLength() > bits)
        throw EArgumentCryptoException("");
    const TMagnitude& magnitude = value.GetMagnitude(); // most significant first
    TNatWords words = TNat::Create(len);
    for (std::size_t i = 0; i < magnitude.size(); ++i)
        words[i] = magnitude[magnitude.size() - 1 - i];
    return words;
}

TBigInteger FromWords(const TNatWords& words) {
    TBytes bytes(4 * words.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::size_t at = 4 * (words.size() - 1 - i);
        for (int b = 0; b < 4; ++b)
            bytes[at + b] = std::uint8_t(words[i] >> (24 - 8 * b));
    }
    return TBigInteger(1, bytes);
}

void CheckValue(const TBigInteger& q, const TBigInteger& x) {
    if (!x.GetIsInitialized() || x.GetSignValue() < 0 || x.CompareTo(q) >= 0)
        throw EArgumentCryptoException("Value Invalid in Fp Field Element, \" x \"");
}

} // namespace

struct TFpFieldElement::TField {
    // limbArithmetic false keeps the limb path off even where it could serve.
    TField(const TBigInteger& q, const TBigInteger& r, bool limbArithmetic)
        : q(q), r(r), qLen(q.GetBitLength()), qMod(PowerOfTwo(qLen)), rIsOne(r.Equals(One())),
          barrettShift(((qLen - 1) & 31) + 1), mu(r.Negate()), bk1(PowerOfTwo(qLen + barrettShift)),
          qShifted(q.ShiftLeft(qLen)) {
        if (limbArithmetic && r.GetIsInitialized() && TFoldReduction::Serves(q, r))
            fold.emplace(q, r);
    }

    const TBigInteger q;
    const TBigInteger r;             // absent, > 0 for folding, < 0 for Barrett
    const std::int32_t qLen;         // bit length of q
    const TBigInteger qMod;          // 2^qLen: folding splits products here
    const bool rIsOne;               // folding adds the high part unmultiplied
    const std::int32_t barrettShift; // d, the bits of Barrett's base: 1 to 32
    const TBigInteger mu;            // -r = 2^(2 qLen) div q
    const TBigInteger bk1;           // 2^(qLen + d)
    const TBigInteger qShifted;      // q * 2^qLen, taken off oversized sums of products
    // The word-array path of folding, for moduli of the shape it serves.
    std::optional<TFoldReduction> fold;
};

TFpFieldElement::TFpFieldElement(const TBigInteger& Q, const TBigInteger& x)
    : TFpFieldElement(Q, CalculateResidue(Q), x) {}

TFpFieldElement::TFpFieldElement(const TBigInteger& Q, const TBigInteger& r, const TBigInteger& x) {
    CheckValue(Q, x);
    FField = std::make_shared<const TField>(Q, r, true);
    Fx = x;
}

std::shared_ptr<TFpFieldElement>
TFpFieldElement::WithoutLimbArithmetic(const TBigInteger& Q, const TBigInteger& r, const TBigInteger& x) {
    return std::make_shared<TFpFieldElement>(TResultKey(), std::make_shared<const TField>(Q, r, false), x);
}

TFpFieldElement::TFpFieldElement(TResultKey, TFieldPtr field, TBigInteger x)
    : FField(std::move(field)), Fx(std::move(x)) {
    CheckValue(FField->q, Fx);
}

TBigInteger TFpFieldElement::CalculateResidue(const TBigInteger& P) {
    const std::int32_t n = P.GetBitLength();
    if (n < 96)
        return TBigInteger();
    // The top 64 bits all ones: q = 2^n - r with a small r.
    if (P.ShiftRight(n - 64).GetBitCount() == 64)
        return PowerOfTwo(n).Subtract(P);
    if (n % 8 == 0)
        return PowerOfTwo(2 * n).Divide(P).Negate();
    return TBigInteger();
}

const TBigInteger& TFpFieldElement::Q() const {
    return FField->q;
}

std::string TFpFieldElement::GetFieldName() const {
    return "Fp";
}

std::int32_t TFpFieldElement::GetFieldSize() const {
    return FField->qLen;
}

TBigInteger TFpFieldElement::ToBigInteger() const {
    return Fx;
}

std::int32_t TFpFieldElement::GetBitLength() const {
    return Fx.GetBitLength();
}

bool TFpFieldElement::GetIsZero() const {
    return Fx.GetSignValue() == 0;
}

TBigInteger TFpFieldElement::GetQ() const {
    return Q();
}

const TFoldReduction* TFpFieldElement::GetFoldReduction() const {
    return FField->fold ? &*FField->fold : nullptr;
}

IECFieldElementPtr TFpFieldElement::Wrap(TBigInteger value) const {
    return std::make_shared<TFpFieldElement>(TResultKey(), FField, std::move(value));
}

// Both values lie in 0 .. q - 1 (the invariant of the elements of a field), which
// the word-array path relies on; a value of another field too long for it takes
// the general path.
IECFieldElementPtr TFpFieldElement::Add(const IECFieldElementPtr& b) const {
    const TBigInteger y = b->ToBigInteger();
    if (FField->fold && FField->fold->TakesOperand(y.GetMagnitude().size()))
        return Wrap(FField->fold->Add(Fx.GetMagnitude(), y.GetMagnitude()));
    return Wrap(ModAdd(Fx, y));
}

IECFieldElementPtr TFpFieldElement::AddOne() const {
    TBigInteger x2 = Fx.Inc();
    if (x2.CompareTo(Q()) == 0)
        x2 = TBigInteger::Zero();
    return Wrap(x2);
}

IECFieldElementPtr TFpFieldElement::Subtract(const IECFieldElementPtr& b) const {
    const TBigInteger y = b->ToBigInteger();
    if (FField->fold && FField->fold->TakesOperand(y.GetMagnitude().size()))
        return Wrap(FField->fold->Subtract(Fx.GetMagnitude(), y.GetMagnitude()));
    return Wrap(ModSubtract(Fx, y));
}

IECFieldElementPtr TFpFieldElement::Multiply(const IECFieldElementPtr& b) const {
    return Wrap(ModMult(Fx, b->ToBigInteger()));
}

IECFieldElementPtr TFpFieldElement::Divide(const IECFieldElementPtr& b) const {
    return Wrap(ModMult(Fx, ModInverse(b->ToBigInteger())));
}

IECFieldElementPtr TFpFieldElement::Negate() const {
    if (Fx.GetSignValue() == 0)
        return Self();
    return Wrap(Q().Subtract(Fx));
}

IECFieldElementPtr TFpFieldElement::Square() const {
    return Wrap(ModMult(Fx, Fx));
}

IECFieldElementPtr TFpFieldElement::Invert() const {
    return Wrap(ModInverse(Fx));
}

IECFieldElementPtr TFpFieldElement::MultiplyMinusProduct(const IECFieldElementPtr& b,
                                                         const IECFieldElementPtr& x,
                                                         const IECFieldElementPtr& y) const {
    const TBigInteger ab = Fx.Multiply(b->ToBigInteger());
    const TBigInteger xy = x->ToBigInteger().Multiply(y->ToBigInteger());
    return Wrap(ModReduce(ab.Subtract(xy)));
}

IECFieldElementPtr TFpFieldElement::MultiplyPlusProduct(const IECFieldElementPtr& b,
                                                        const IECFieldElementPtr& x,
                                                        const IECFieldElementPtr& y) const {
    const TBigInteger ab = Fx.Multiply(b->ToBigInteger());
    const TBigInteger xy = x->ToBigInteger().Multiply(y->ToBigInteger());
    return Wrap(ModReduce(PrepareSumOfProducts(ab.Add(xy))));
}

IECFieldElementPtr TFpFieldElement::SquareMinusProduct(const IECFieldElementPtr& x,
                                                       const IECFieldElementPtr& y) const {
    const TBigInteger aa = Fx.Multiply(Fx);
    const TBigInteger xy = x->ToBigInteger().Multiply(y->ToBigInteger());
    return Wrap(ModReduce(aa.Subtract(xy)));
}

IECFieldElementPtr TFpFieldElement::SquarePlusProduct(const IECFieldElementPtr& x,
                                                      const IECFieldElementPtr& y) const {
    const TBigInteger aa = Fx.Multiply(Fx);
    const TBigInteger xy = x->ToBigInteger().Multiply(y->ToBigInteger());
    return Wrap(ModReduce(PrepareSumOfProducts(aa.Add(xy))));
}

TBigInteger TFpFieldElement::PrepareSumOfProducts(const TBigInteger& sum) const {
    const TField& field = *FField;
    if (field.r.GetIsInitialized() && field.r.GetSignValue() < 0 && sum.GetBitLength() > 2 * field.qLen)
        return sum.Subtract(field.qShifted);
    return sum;
}

std::int32_t TFpFieldElement::GetHashCode() const {
    return Q().GetHashCode() ^ Fx.GetHashCode();
}

bool TFpFieldElement::EqualsWithModulus(const IFpFieldElementPtr& other) const {
    if (other.get() == static_cast<const IFpFieldElement*>(this))
        return true;
    if (!other)
        return false;
    return Q().Equals(other->GetQ()) && Fx.Equals(other->ToBigInteger());
}

TBigInteger TFpFieldElement::ModAdd(const TBigInteger& x1, const TBigInteger& x2) const {
    TBigInteger sum = x1.Add(x2);
    if (sum.CompareTo(Q()) >= 0)
        sum = sum.Subtract(Q());
    return sum;
}

TBigInteger TFpFieldElement::ModDouble(const TBigInteger& x) const {
    TBigInteger twice = x.ShiftLeft(1);
    if (twice.CompareTo(Q()) >= 0)
        twice = twice.Subtract(Q());
    return twice;
}

TBigInteger TFpFieldElement::ModHalf(const TBigInteger& x) const {
    return (x.TestBit(0) ? Q().Add(x) : x).ShiftRight(1);
}

TBigInteger TFpFieldElement::ModHalfAbs(const TBigInteger& x) const {
    return (x.TestBit(0) ? Q().Subtract(x) : x).ShiftRight(1);
}

TBigInteger TFpFieldElement::ModSubtract(const TBigInteger& x1, const TBigInteger& x2) const {
    TBigInteger difference = x1.Subtract(x2);
    if (difference.GetSignValue() < 0)
        difference = difference.Add(Q());
    return difference;
}

TBigInteger TFpFieldElement::ModMult(const TBigInteger& x1, const TBigInteger& x2) const {
    const std::optional<TFoldReduction>& fold = FField->fold;
    if (fold && x1.GetSignValue() >= 0 && x2.GetSignValue() >= 0 &&
        fold->TakesOperand(x1.GetMagnitude().size()) && fold->TakesOperand(x2.GetMagnitude().size()))
        return fold->Multiply(x1.GetMagnitude(), x2.GetMagnitude());
    return ModReduce(x1.Multiply(x2));
}

TBigInteger TFpFieldElement::ModInverse(const TBigInteger& x) const {
    const std::int32_t bits = GetFieldSize();
    const std::size_t len = std::size_t(bits + 31) / 32;
    const TNatWords p = ToWords(Q(), bits, len);
    const TNatWords n = ToWords(x, bits, len);
    TNatWords z = TNat::Create(len);
    TMod::Invert(p, n, z);
    return FromWords(z);
}

// Reduces x, which may be negative or up to about twice q's length, into
// 0 to q - 1: |x| goes through the path r selects (plain remainder, folding or
// Barrett), the result is brought under q by subtraction, and a negative x
// comes out as q - (|x| mod q), or 0.
TBigInteger TFpFieldElement::ModReduce(const TBigInteger& x) const {
    const TField& field = *FField;
    if (!field.r.GetIsInitialized())
        return x.Mod(field.q);
    const bool negative = x.GetSignValue() < 0;
    TBigInteger reduced;
    if (field.fold && field.fold->TakesReduce(x.GetMagnitude().size())) {
        reduced = field.fold->Reduce(x.GetMagnitude());
    } else {
        reduced = negative ? x.Abs() : x;
        reduced = field.r.GetSignValue() > 0 ? FoldReduce(reduced) : BarrettReduce(reduced);
        while (reduced.CompareTo(field.q) >= 0)
            reduced = reduced.Subtract(field.q);
    }
    if (negative && reduced.GetSignValue() != 0)
        reduced = field.q.Subtract(reduced);
    return reduced;
}

// q = 2^n - r, so 2^n = r (mod q): the bits of x above n, times r, are added
// back onto its low n bits until x has at most n + 1 bits.
TBigInteger TFpFieldElement::FoldReduce(TBigInteger x) const {
    const TField& field = *FField;
    while (x.GetBitLength() > field.qLen + 1) {
        TBigInteger high = x.ShiftRight(field.qLen);
        const TBigInteger low = x.Remainder(field.qMod);
        if (!field.rIsOne)
            high = high.Multiply(field.r);
        x = high.Add(low);
    }
    return x;
}

// Barrett reduction (Handbook of Applied Cryptography, algorithm 14.42) with
// mu = -r = 2^(2n) div q and a base of 2^d: estimate the quotient from the top
// bits of x, subtract quotient * q modulo 2^(n + d), and leave the last few
// subtractions of q to the caller.
TBigInteger TFpFieldElement::BarrettReduce(const TBigInteger& x) const {
    const TField& field = *FField;
    const std::int32_t d = field.barrettShift;
    const TBigInteger quotient = field.mu.Multiply(x.ShiftRight(field.qLen - d)).ShiftRight(field.qLen + d);
    const TBigInteger v = quotient.Multiply(field.q).Remainder(field.bk1);
    TBigInteger reduced = x.Remainder(field.bk1).Subtract(v);
    if (reduced.GetSignValue() < 0)
        reduced = reduced.Add(field.bk1);
    return reduced;
}

IECFieldElementPtr TFpFieldElement::CheckSqrt(const IECFieldElementPtr& z) const {
    return z->Square()->Equals(Self()) ? z : nullptr;
}

// Square roots by the shape of q: q = 3 mod 4 takes one exponentiation;
// q = 5 mod 8 Atkin's method; q = 1 mod 8 the Lucas-sequence method. The
// first two compute a candidate that CheckSqrt confirms.
IECFieldElementPtr TFpFieldElement::Sqrt() const {
    if (GetIsZero() || GetIsOne())
        return Self();
    if (!Q().TestBit(0))
        throw ENotImplementedCryptoException("Even Value of Q");
    if (Q().TestBit(1)) {
        const TBigInteger e = Q().ShiftRight(2).Inc();
        return CheckSqrt(Wrap(Fx.ModPow(e, Q())));
    }
    if (Q().TestBit(2)) {
        const TBigInteger t1 = Fx.ModPow(Q().ShiftRight(3), Q());
        const TBigInteger t2 = ModMult(t1, Fx);
        const TBigInteger t3 = ModMult(t2, t1);
        if (t3.Equals(One()))
            return CheckSqrt(Wrap(t2));
        const TBigInteger t4 = TBigInteger::Two().ModPow(Q().ShiftRight(2), Q());
        return CheckSqrt(Wrap(ModMult(t2, t4)));
    }
    return LucasSqrt();
}

// For q = 1 mod 8: x is a square exactly when x^((q-1)/2) = 1. Then, for a P
// with P^2 - 4x a non-square, V_((q+1)/2) of the Lucas sequence with
// parameters (P, x) is twice a square root of x; a P that fails to show it is
// replaced while U says the attempt was merely unlucky.
IECFieldElementPtr TFpFieldElement::LucasSqrt() const {
    const TBigInteger e = Q().ShiftRight(1);
    if (!Fx.ModPow(e, Q()).Equals(One()))
        return nullptr;
    const TBigInteger fourX = ModDouble(ModDouble(Fx));
    const TBigInteger k = e.Inc();
    const TBigInteger qMinusOne = Q().Subtract(One());
    const std::int32_t qBits = Q().GetBitLength();
    for (;;) {
        TBigInteger P;
        do {
            P = TBigInteger::Arbitrary(qBits);
        } while (P.CompareTo(Q()) >= 0 ||
                 !ModReduce(P.Multiply(P).Subtract(fourX)).ModPow(e, Q()).Equals(qMinusOne));
        const auto [U, V] = LucasSequence(P, Fx, k);
        if (ModMult(V, V).Equals(fourX))
            return Wrap(ModHalfAbs(V));
        if (!U.Equals(One()) && !U.Equals(qMinusOne))
            return nullptr;
    }
}

// U_k and V_k of the Lucas sequences with parameters P and Q, by a ladder over
// the bits of k from the top (Joye and Quisquater, "Efficient computation of
// full Lucas sequences"): the set-bit step doubles from the high pair and uses
// the updated Qh; the clear-bit step takes every right-hand side from before
// the step. The trailing zero bits of k are doublings at the end.
std::array<TBigInteger, 2> TFpFieldElement::LucasSequence(const TBigInteger& P, const TBigInteger& Q,
                                                          const TBigInteger& k) const {
    const std::int32_t n = k.GetBitLength();
    const std::int32_t s = k.GetLowestSetBit();
    assert(s >= 0);
    TBigInteger Uh = One(), Vl = TBigInteger::Two(), Vh = P, Ql = One(), Qh = One();
    for (std::int32_t j = n - 1; j >= s + 1; --j) {
        Ql = ModMult(Ql, Qh);
        if (k.TestBit(j)) {
            Qh = ModMult(Ql, Q);
            Uh = ModMult(Uh, Vh);
            Vl = ModReduce(Vh.Multiply(Vl).Subtract(P.Multiply(Ql)));
            Vh = ModReduce(Vh.Multiply(Vh).Subtract(Qh.ShiftLeft(1)));
        } else {
            Qh = Ql;
            Uh = ModReduce(Uh.Multiply(Vl).Subtract(Ql));
            Vh = ModReduce(Vh.Multiply(Vl).Subtract(P.Multiply(Ql)));
            Vl = ModReduce(Vl.Multiply(Vl).Subtract(Ql.ShiftLeft(1)));
        }
    }
    Ql = ModMult(Ql, Qh);
    Qh = ModMult(Ql, Q);
    Uh = ModReduce(Uh.Multiply(Vl).Subtract(Ql));
    Vl = ModReduce(Vh.Multiply(Vl).Subtract(P.Multiply(Ql)));
    Ql = ModMult(Ql, Qh);
    for (std::int32_t j = 1; j <= s; ++j) {
        Uh = ModMult(Uh, Vl);
        Vl = ModReduce(Vl.Multiply(Vl).Subtract(Ql.ShiftLeft(1)));
        Ql = ModMult(Ql, Ql);
    }
    return {Uh, Vl};
}

} // namespace qn
