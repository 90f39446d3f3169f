#pragma once

#include "ec/field/IFiniteField.h"

namespace qn {

// The field lookup of the curves. GF(2) and GF(3) are shared class-wide values
// built at start-up; every larger characteristic gets a new field object.
class TFiniteFields {
  public:
    // Raises EArgumentCryptoException for a characteristic below 2.
    static IFiniteFieldPtr GetPrimeField(const TBigInteger& characteristic);

    static IFiniteFieldPtr GF_2();
    static IFiniteFieldPtr GF_3();

    // Module start-up and shut-down; the big-integer values must exist first.
    static void Initialize();
    static void Finalize();
};

} // namespace qn
