/*
 * Keeps GF(2) and GF(3) as shared fields that live between Initialize and Finalize, and hands out
 * a new prime field for any larger characteristic.
 */
#include "ec/field/FiniteFields.h"

#include <cassert>

#include "ec/field/PrimeField.h"
#include "platform/Exceptions.h"

namespace qn {

namespace {

// Empty until Initialize runs.
IFiniteFieldPtr& SharedGF2() {
    static IFiniteFieldPtr field;
    return field;
}

IFiniteFieldPtr& SharedGF3() {
    static IFiniteFieldPtr field;
    return field;
}

} // namespace

IFiniteFieldPtr TFiniteFields::GF_2() {
    // With NDEBUG the assert is compiled out, and an uninitialised module returns an empty
    // pointer.
    assert(SharedGF2() && "the finite-field module is not initialised");
    return SharedGF2();
}

IFiniteFieldPtr TFiniteFields::GF_3() {
    assert(SharedGF3() && "the finite-field module is not initialised");
    return SharedGF3();
}

void TFiniteFields::Initialize() {
    SharedGF2() = std::make_shared<TPrimeField>(TBigInteger::ValueOf(2));
    SharedGF3() = std::make_shared<TPrimeField>(TBigInteger::ValueOf(3));
}

void TFiniteFields::Finalize() {
    SharedGF3().reset();
    SharedGF2().reset();
}

IFiniteFieldPtr TFiniteFields::GetPrimeField(const TBigInteger& characteristic) {
    const std::int32_t bitLength = characteristic.GetBitLength();
    // Zero and negatives fail the sign test; 1 has a bit length of 1.
    if (characteristic.GetSignValue() <= 0 || bitLength < 2)
        throw EArgumentCryptoException("Must be >= 2 , \" characteristic \"");
    // A bit length of 2 means 2 or 3, and bit 0 tells them apart: 3 goes to GF_3, 2 to GF_2.
    if (bitLength < 3)
        return characteristic.TestBit(0) ? GF_3() : GF_2();
    return std::make_shared<TPrimeField>(characteristic);
}

} // namespace qn
