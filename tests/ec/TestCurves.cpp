/*
 * Supplies the named curves the elliptic-curve tests use, as hex strings. Helpers turn them into
 * curves in each Fp coordinate system, base points, a secp256k1 curve with a GLV endomorphism, and
 * curve and point pairs for limb-field tests. AffineText and PythonCurvePrelude give matching text
 * forms: the library's point as hex x,y or INF, and a python3 model of affine addition and
 * double-and-add multiplication that prints points the same way, so tests can compare the two line
 * by line.
 */
#include "tests/ec/TestCurves.h"

#include <stdexcept>

#include "ec/multiplier/GlvTypeBEndomorphism.h"

namespace qn::test {

const std::vector<TCurveSpec>& TestCurves() {
    // The vector is static, so the specs are built once. Each entry lists name, p, a, b, the base
    // point's x and y, n and h.
    static const std::vector<TCurveSpec> curves{
        // SEC 2 v2, section 2.4.1.
        {"secp256k1", "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEFFFFFC2F", "0", "7",
         "79BE667EF9DCBBAC55A06295CE870B07029BFCDB2DCE28D959F2815B16F81798",
         "483ADA7726A3C4655DA4FBFC0E1108A8FD17B448A68554199C47D08FFB10D4B8",
         "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEBAAEDCE6AF48A03BBFD25E8CD0364141", "1"},
        // SEC 2 v2, section 2.4.2 (secp256r1): a = p - 3.
        {"P-256", "FFFFFFFF00000001000000000000000000000000FFFFFFFFFFFFFFFFFFFFFFFF",
         "FFFFFFFF00000001000000000000000000000000FFFFFFFFFFFFFFFFFFFFFFFC",
         "5AC635D8AA3A93E7B3EBBD55769886BC651D06B0CC53B0F63BCE3C3E27D2604B",
         "6B17D1F2E12C4247F8BCE6E563A440F277037D812DEB33A0F4A13945D898C296",
         "4FE342E2FE1A7F9B8EE7EB4A7C0F9E162BCE33576B315ECECBB6406837BF51F5",
         "FFFFFFFF00000000FFFFFFFFFFFFFFFFBCE6FAADA7179E84F3B9CAC2FC632551", "1"},
        // RFC 5639, section 3.4.
        {"brainpoolP256r1", "A9FB57DBA1EEA9BC3E660A909D838D726E3BF623D52620282013481D1F6E5377",
         "7D5A0975FC2C3057EEF67530417AFFE7FB8055C126DC5C6CE94A4B44F330B5D9",
         "26DC5C6CE94A4B44F330B5D9BBD77CBF958416295CF7E1CE6BCCDC18FF8C07B6",
         "8BD2AEB9CB7E57CB2C4B482FFC81B7AFB9DE27E1E3BD23C23A4453BD9ACE3262",
         "547EF835C3DAC4FD97F8461A14611DC9C27745132DED8E545C1D54C72F046997",
         "A9FB57DBA1EEA9BC3E660A909D838D718C397AA3B561A6F7901E0E82974856A7", "1"},
        // y^2 = x^3 + 2x + 11 over GF(10007): 10174 = 2 * 5087 points (counted
        // with python3); (2796, 0) has order two, G = 2 * (3, 4871) has order 5087.
        {"small", "2717", "2", "B", "158A", "1856", "13DF", "2"},
        // y^2 = x^3 - 2x + 6 over GF(10007), of prime order 9839 (counted with
        // python3): -a is the shorter of a and -a, and a is not -3.
        {"small-negative-a", "2717", "2715", "6", "3", "15C8", "266F", "1"},
    };
    return curves;
}

const TCurveSpec& TestCurve(std::string_view name) {
    for (const TCurveSpec& spec : TestCurves())
        if (spec.name == name)
            return spec;
    // An unknown name throws std::invalid_argument instead of falling back to some curve.
    throw std::invalid_argument("no test curve " + std::string(name));
}

const std::vector<std::int32_t>& FpCoordinateSystems() {
    // These are the four Fp coordinate systems. Tests that loop over them repeat their checks once
    // per entry.
    static const std::vector<std::int32_t> systems{IECCurve::COORD_AFFINE, IECCurve::COORD_HOMOGENEOUS,
                                                   IECCurve::COORD_JACOBIAN,
                                                   IECCurve::COORD_JACOBIAN_MODIFIED};
    return systems;
}

// Computed with python3 from p and n: beta and lambda are the smaller
// non-trivial cube roots of unity modulo p and n, v1 and v2 the short lattice
// basis from the extended Euclidean algorithm on (n, lambda), g1 and g2 the
// integers nearest to 2^272 v2[1] / n and 2^272 (-v1[1]) / n.
IGlvTypeBParametersPtr Secp256k1GlvParameters() {
    // The final 272 is the shift that g1 and g2 were scaled by in the derivation above.
    return std::make_shared<TGlvTypeBParameters>(
        Hex("7ae96a2b657c07106e64479eac3434e99cf0497512f58995c1396c28719501ee"),
        Hex("5363ad4cc05c30e0a5261c028812645a122e22ea20816678df02967c1b23bd72"),
        std::array<TBigInteger, 2>{Hex("3086d221a7d46bcde86c90e49284eb15"),
                                   Hex("-e4437ed6010e88286f547fa90abfe4c3")},
        std::array<TBigInteger, 2>{Hex("114ca50f7a8e2f3f657c1108d9d44cfd8"),
                                   Hex("3086d221a7d46bcde86c90e49284eb15")},
        Hex("3086d221a7d46bcde86c90e49284eb153dab"), Hex("e4437ed6010e88286f547fa90abfe4c42212"), 272);
}

IECCurvePtr CreateGlvCurve() {
    const TFpCurvePtr curve = CurveOf(TestCurve("secp256k1"));
    const auto glv = std::make_shared<TGlvTypeBEndomorphism>(curve, Secp256k1GlvParameters());
    // The configure-then-create chain yields the curve that carries the GLV endomorphism, over the
    // secp256k1 parameters.
    return curve->Configure()->SetEndomorphism(glv)->CreateCurve();
}

TFpCurvePtr CurveOf(const TCurveSpec& spec) {
    return TFpCurve::Create(Hex(spec.p), Hex(spec.a), Hex(spec.b), Hex(spec.n), Hex(spec.h));
}

IECCurvePtr CurveOf(const TCurveSpec& spec, std::int32_t coord) {
    // The coordinate system is set through the configure-then-create chain on the curve that
    // CurveOf(spec) builds.
    return CurveOf(spec)->Configure()->SetCoordinateSystem(coord)->CreateCurve();
}

IECPointPtr BasePoint(const IECCurvePtr& curve, const TCurveSpec& spec) {
    return curve->ValidatePoint(Hex(spec.gx), Hex(spec.gy));
}

std::vector<TLimbFieldCurve> LimbFieldCurves() {
    const TCurveSpec& secp256k1 = TestCurve("secp256k1");
    // Keeps the secp256k1 prime but sets a = 3 and b = 11, so the limb-field tests also see a
    // nonzero a. The point (2, 5) lies on this curve because 8 + 6 + 11 = 25 = 5^2.
    const TFpCurvePtr aIsThree =
        TFpCurve::Create(Hex(secp256k1.p), TBigInteger::Three(), TBigInteger::ValueOf(11));
    // This yields eight entries: secp256k1 and then the a = 3 curve, each in the four coordinate
    // systems.
    std::vector<TLimbFieldCurve> curves;
    for (std::int32_t coord : FpCoordinateSystems()) {
        const IECCurvePtr curve = CurveOf(secp256k1, coord);
        curves.push_back({curve, BasePoint(curve, secp256k1)});
    }
    for (std::int32_t coord : FpCoordinateSystems()) {
        const IECCurvePtr curve = aIsThree->Configure()->SetCoordinateSystem(coord)->CreateCurve();
        curves.push_back({curve, curve->ValidatePoint(TBigInteger::Two(), TBigInteger::ValueOf(5))});
    }
    return curves;
}

std::string AffineText(const IECPointPtr& point) {
    // Normalizing first makes the coordinates affine before x and y are read. Infinity has no
    // coordinates and prints as INF.
    const IECPointPtr p = point->Normalize();
    if (p->GetIsInfinity())
        return "INF";
    return p->GetXCoord()->ToBigInteger().ToString(16) + "," + p->GetYCoord()->ToBigInteger().ToString(16);
}

std::string PythonCurvePrelude(const TCurveSpec& spec) {
    // In the python add, None stands for infinity and P + (-P) gives None. Equal points use the
    // tangent slope and distinct points the chord slope. mul negates for k < 0 and otherwise adds
    // and doubles bit by bit. text prints in the same x,y or INF form as AffineText.
    return "import sys\n"
           "p = 0x" +
           spec.p + "\na = 0x" + spec.a + "\nb = 0x" + spec.b + "\n" + R"PY(
def add(P, Q):
    if P is None: return Q
    if Q is None: return P
    if P[0] == Q[0] and (P[1] + Q[1]) % p == 0: return None
    if P == Q: l = (3 * P[0] * P[0] + a) * pow(2 * P[1], -1, p) % p
    else: l = (Q[1] - P[1]) * pow(Q[0] - P[0], -1, p) % p
    x = (l * l - P[0] - Q[0]) % p
    return (x, (l * (P[0] - x) - P[1]) % p)
def neg(P):
    return None if P is None else (P[0], (-P[1]) % p)
def mul(k, P):
    if k < 0: return neg(mul(-k, P))
    R = None
    while k:
        if k & 1: R = add(R, P)
        P = add(P, P); k >>= 1
    return R
def text(P):
    return 'INF' if P is None else '%x,%x' % P
)PY";
}

} // namespace qn::test
