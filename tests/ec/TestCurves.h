#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/bigint/BigInteger.h"
#include "ec/curve/FpCurve.h"
#include "ec/multiplier/GlvTypeBParameters.h"
#include "tests/support/BigIntegers.h"

namespace qn::test {

// A short Weierstrass curve over GF(p) with a base point G of prime order n and
// cofactor h; all numbers in hexadecimal.
struct TCurveSpec {
    std::string name;
    std::string p, a, b, gx, gy, n, h;
};

// secp256k1 (a = 0), P-256 (a = -3), brainpoolP256r1 (general a), a small
// curve with cofactor 2 and a point of order two, and a small curve with a = -2.
// TestCurve's reference is into that table, which lives as long as the program;
// the name is a view, not a string that a call would make as a temporary, which
// newer compilers take for what the reference points into.
const std::vector<TCurveSpec>& TestCurves();
const TCurveSpec& TestCurve(std::string_view name);

// The coordinate systems a prime-field curve computes in.
const std::vector<std::int32_t>& FpCoordinateSystems();

// The curve of a test curve as built (Jacobian-modified), or its clone
// configured to compute in coord.
TFpCurvePtr CurveOf(const TCurveSpec& spec);
IECCurvePtr CurveOf(const TCurveSpec& spec, std::int32_t coord);
IECPointPtr BasePoint(const IECCurvePtr& curve, const TCurveSpec& spec);

// secp256k1's GLV constants (bits = 272).
IGlvTypeBParametersPtr Secp256k1GlvParameters();
// secp256k1 configured with its GLV endomorphism, as the named curve is.
IECCurvePtr CreateGlvCurve();

// A curve over secp256k1's prime, whose points double and add on limbs, in
// one coordinate system, with a point G of it.
struct TLimbFieldCurve {
    IECCurvePtr curve;
    IECPointPtr g;
};
// In every coordinate system: secp256k1 (a = 0, W stays zero), and
// y^2 = x^3 + 3x + 11 through (2, 5) (a = 3, W takes part in every doubling).
std::vector<TLimbFieldCurve> LimbFieldCurves();

// "x,y" of the affine point in lower-case hexadecimal, or "INF".
std::string AffineText(const IECPointPtr& point);

// Python's affine arithmetic on the curve, for independent reference values:
// the script is given the curve as p, a, b and defines add(P, Q), neg(P) and
// mul(k, P) on affine tuples (None is the point at infinity), and text(P),
// which prints like AffineText.
std::string PythonCurvePrelude(const TCurveSpec& spec);

// Runs action and expects it to raise TException with exactly this message.
template <typename TException, typename TAction>
void ExpectMessage(TAction action, const std::string& message) {
    try {
        action();
        ADD_FAILURE() << "no exception, expected \"" << message << "\"";
    } catch (const TException& e) {
        EXPECT_EQ(e.Message(), message);
    }
}

} // namespace qn::test
