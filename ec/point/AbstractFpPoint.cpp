#include "ec/point/AbstractFpPoint.h"

#include "platform/Exceptions.h"

namespace qn {

bool TAbstractFpPoint::GetCompressionYBit() {
    if (GetIsInfinity())
        throw EInvalidOperationCryptoException("The point at infinity has no compression bit");
    return GetAffineYCoord()->TestBitZero();
}

IECFieldElementPtr TAbstractFpPoint::FirstZ() const {
    IECFieldElementPtr z = RawZCoord(0);
    if (!z)
        throw EInvalidOperationCryptoException("Point has no z-coordinate in a projective coordinate system");
    return z;
}

// y^2 = x^3 + a*x + b, with a and b scaled by the powers of Z that the
// coordinate system divides x and y by: homogeneous Y^2 Z = X^3 + a X Z^2 + b Z^3,
// Jacobian Y^2 = X^3 + a X Z^4 + b Z^6.
bool TAbstractFpPoint::SatisfiesCurveEquation() {
    if (GetIsInfinity())
        return true;
    const IECCurvePtr curve = RequireCurve();
    const IECFieldElementPtr x = Fm_x;
    IECFieldElementPtr aZ = curve->GetA(), bZ = curve->GetB(), lhs = Fm_y->Square();
    switch (curve->GetCoordinateSystem()) {
    case IECCurve::COORD_AFFINE:
        break;
    case IECCurve::COORD_HOMOGENEOUS: {
        const IECFieldElementPtr z = FirstZ();
        if (!z->GetIsOne()) {
            const IECFieldElementPtr z2 = z->Square(), z3 = z->Multiply(z2);
            lhs = lhs->Multiply(z);
            aZ = aZ->Multiply(z2);
            bZ = bZ->Multiply(z3);
        }
        break;
    }
    case IECCurve::COORD_JACOBIAN:
    case IECCurve::COORD_JACOBIAN_CHUDNOVSKY:
    case IECCurve::COORD_JACOBIAN_MODIFIED: {
        const IECFieldElementPtr z = FirstZ();
        if (!z->GetIsOne()) {
            const IECFieldElementPtr z2 = z->Square(), z4 = z2->Square(), z6 = z2->Multiply(z4);
            aZ = aZ->Multiply(z4);
            bZ = bZ->Multiply(z6);
        }
        break;
    }
    default:
        throw EInvalidOperationCryptoException("UnSupported Coordinate System");
    }
    const IECFieldElementPtr rhs = x->Square()->Add(aZ)->Multiply(x)->Add(bZ);
    return lhs->Equals(rhs);
}

IECPointPtr TAbstractFpPoint::Subtract(const IECPointPtr& b) {
    if (b->GetIsInfinity())
        return Self();
    return Add(b->Negate());
}

} // namespace qn
