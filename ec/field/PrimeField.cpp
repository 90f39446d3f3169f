/*
 * Prime fields are equal by identity, else by characteristic value; a null other is unequal.
 */
#include "ec/field/PrimeField.h"

namespace qn {

bool TPrimeField::Equals(const IPrimeFieldPtr& other) const {
    if (other.get() == static_cast<const IPrimeField*>(this))
        return true;
    return other && Fcharacteristic.Equals(other->GetCharacteristic());
}

} // namespace qn
