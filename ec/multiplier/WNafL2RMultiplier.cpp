/*
 * Multiplies a point by a positive scalar through its width-w NAF, with the width chosen from the
 * scalar's bit length. MultiplyPositive first builds an affine table of odd multiples of p. It
 * then recodes k with GenerateWindowNaf and walks the digits from the most significant end,
 * doubling once per digit and adding or subtracting one table entry for each non-zero digit.
 */
#include "ec/multiplier/WNafL2RMultiplier.h"

#include "ec/point/IECCurve.h"

namespace qn {

// For a 256-bit scalar this gives width 5 and a table of 2^3 = 8 odd multiples.
std::int32_t TWNafL2RMultiplier::WindowWidth(std::int32_t bitLength) {
    if (bitLength <= 13)
        return 2;
    if (bitLength <= 41)
        return 3;
    if (bitLength <= 121)
        return 4;
    if (bitLength <= 337)
        return 5;
    return 6;
}

std::vector<std::int32_t> TWNafL2RMultiplier::GenerateWindowNaf(std::int32_t width, const TBigInteger& k) {
    const std::int32_t windowSize = 1 << width, windowMask = windowSize - 1;
    std::vector<std::int32_t> naf;
    naf.reserve(static_cast<std::size_t>(k.GetBitLength()) + 1);
    TBigInteger rest = k;
    while (rest.GetSignValue() > 0) {
        std::int32_t digit = 0;
        if (rest.TestBit(0)) {
            // The odd residue of rest modulo 2^w, taken into (-2^(w-1), 2^(w-1)).
            digit = rest.GetInt32Value() & windowMask;
            // Example with w = 3 and rest = 7: 7 & 7 = 7 is at least 4, so the digit is -1 and
            // rest becomes 8; the digits come out as -1, 0, 0, 1, which is -1 + 8 = 7.
            if (digit >= windowSize / 2)
                digit -= windowSize;
            // Subtracting the digit makes rest divisible by 2^w, so after the shift the next w-1
            // digits are forced to zero.
            rest = rest.Subtract(TBigInteger::ValueOf(digit));
        }
        naf.push_back(digit);
        rest = rest.ShiftRight(1);
    }
    return naf;
}

IECPointPtr TWNafL2RMultiplier::MultiplyPositive(const IECPointPtr& p, const TBigInteger& k) {
    const IECCurvePtr curve = p->GetCurve();
    const std::int32_t width = WindowWidth(k.GetBitLength());

    // The odd multiples p, 3p, 5p, ..., (2^(w-1) - 1) p, in affine form so that
    // every addition of the main loop has an operand with Z = 1.
    std::vector<IECPointPtr> odd{p};
    const IECPointPtr twiceP = p->Twice();
    for (std::int32_t i = 1; i < (1 << (width - 2)); ++i)
        odd.push_back(odd.back()->Add(twiceP));
    curve->NormalizeAll(odd);

    const std::vector<std::int32_t> naf = GenerateWindowNaf(width, k);
    IECPointPtr r = curve->GetInfinity();
    // Going from the last digit pushed to the first consumes the NAF most significant digit first;
    // doubling the infinity start point leaves it at infinity.
    for (auto digit = naf.rbegin(); digit != naf.rend(); ++digit) {
        r = r->Twice();
        if (*digit > 0)
            r = r->Add(odd[static_cast<std::size_t>((*digit - 1) / 2)]);
        else if (*digit < 0)
            r = r->Subtract(odd[static_cast<std::size_t>((-*digit - 1) / 2)]);
    }
    return r;
}

} // namespace qn
