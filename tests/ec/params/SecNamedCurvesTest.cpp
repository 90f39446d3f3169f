// The named-curve registry and the parameters of its curves.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "core/asn1/DerObjectIdentifier.h"
#include "core/encoding/Hex.h"
#include "ec/multiplier/IGlvEndomorphism.h"
#include "ec/params/SecNamedCurves.h"
#include "ec/params/SecObjectIdentifiers.h"
#include "ec/params/X9ObjectIdentifiers.h"
#include "ec/point/ECAlgorithms.h"
#include "platform/Exceptions.h"
#include "tests/ec/TestCurves.h"
#include "tests/support/ExceptionMessage.h"
#include "tests/support/OpenSsl.h"
#include "tests/support/Python.h"

namespace qn::test {
namespace {

// Fetches secp256k1 through the registry. EXPECT_NE flags a null result without stopping the test,
// so each caller still gets the pointer back and its later checks show what went wrong.
IX9ECParametersPtr Secp256k1() {
    const IX9ECParametersPtr parameters = TSecNamedCurves::GetByName("secp256k1");
    EXPECT_NE(parameters, nullptr);
    return parameters;
}

// Name lookup folds letter case, and every spelling must return the very same pointer. The
// registry therefore builds the parameter set once and then hands out the kept object. GetOid and
// GetByOid reach that same row through its identifier object.
TEST(SecNamedCurves, FindsSecp256k1ByNameInAnyLetterCaseAndByItsIdentifierObject) {
    const IX9ECParametersPtr parameters = Secp256k1();
    // This compares pointers, not values: a second build would fail here even if its parameters
    // were equal.
    EXPECT_EQ(TSecNamedCurves::GetByName("secp256k1"), parameters) << "built once, then kept";
    EXPECT_EQ(TSecNamedCurves::GetByName("SECP256K1"), parameters);
    EXPECT_EQ(TSecNamedCurves::GetByName("SecP256k1"), parameters);
    EXPECT_EQ(TSecNamedCurves::GetOid("secp256k1"), TSecObjectIdentifiers::SecP256k1);
    EXPECT_EQ(TSecNamedCurves::GetByOid(TSecObjectIdentifiers::SecP256k1), parameters);
}

TEST(SecNamedCurves, UnknownNamesAndIdentifiersGiveNone) {
    // Case folding is the only normalisation. Surrounding spaces, a truncated name, another
    // curve's name and an alias of another curve all find nothing.
    for (const char* name : {"", " secp256k1", "secp256k1 ", "secp256r1", "prime256v1", "secp256k"})
        EXPECT_EQ(TSecNamedCurves::GetByName(name), nullptr) << "\"" << name << "\"";
    EXPECT_EQ(TSecNamedCurves::GetOid("secp192k1"), nullptr);
    // A null identifier gives null rather than raising.
    EXPECT_EQ(TSecNamedCurves::GetByOid(nullptr), nullptr);
    // SecP224k1 exists as an identifier object, but no row is registered under it.
    EXPECT_EQ(TSecNamedCurves::GetByOid(TSecObjectIdentifiers::SecP224k1), nullptr);
    // The same text in another object is another key.
    const IDerObjectIdentifierPtr copy =
        std::make_shared<TDerObjectIdentifier>(TSecObjectIdentifiers::EllipticCurve->GetId() + ".10");
    // This assertion guards the premise. If the two texts did not match, the null lookup below
    // would prove nothing about the registry keying on the object itself.
    ASSERT_TRUE(copy->Equals(TSecObjectIdentifiers::SecP256k1.get()));
    EXPECT_EQ(TSecNamedCurves::GetByOid(copy), nullptr);
}

TEST(SecNamedCurves, RegistersTheFourRowsUnderTheSecIdentifierObjects) {
    EXPECT_EQ(TSecNamedCurves::GetOid("secp256k1"), TSecObjectIdentifiers::SecP256k1);
    EXPECT_EQ(TSecNamedCurves::GetOid("secp384r1"), TSecObjectIdentifiers::SecP384r1);
    // The upper-case name shows that the binary-field row answers name lookups like the prime
    // rows, even though it cannot be built.
    EXPECT_EQ(TSecNamedCurves::GetOid("SECT283K1"), TSecObjectIdentifiers::SecT283k1);
    EXPECT_EQ(TSecNamedCurves::GetOid("secp521r1"), TSecObjectIdentifiers::SecP521r1);
}

// A second registration of a name or an identifier raises before it changes
// anything, so the rows already there keep answering.
TEST(SecNamedCurves, RefusesToRegisterARowTwice) {
    // This is a new identifier object, not any registered one. The first call clashes only on the
    // name, since "SECP256k1" folds to an existing name. The second call clashes only on the
    // identifier object.
    const IDerObjectIdentifierPtr fresh = std::make_shared<TDerObjectIdentifier>("1.3.132.0.10");
    // Instance returns a new holder on each call (see the test below), so this holder is not the
    // one behind any registered row.
    const IX9ECParametersHolderPtr holder = TSecNamedCurves::TSecp256k1Holder::Instance();
    EXPECT_EQ(MessageOf<EArgumentCryptoException>(
                  [&] { TSecNamedCurves::RegisterCurve("SECP256k1", fresh, holder); }),
              "Curve \"SECP256k1\" is registered already");
    EXPECT_EQ(MessageOf<EArgumentCryptoException>(
                  [&] { TSecNamedCurves::RegisterCurve("other", TSecObjectIdentifiers::SecP256k1, holder); }),
              "Curve \"other\" is registered already");
    // After both refusals the old row still answers, and neither new key was partly added; the
    // GetByOid check on fresh confirms it was never stored.
    EXPECT_EQ(TSecNamedCurves::GetOid("secp256k1"), TSecObjectIdentifiers::SecP256k1);
    EXPECT_EQ(TSecNamedCurves::GetOid("other"), nullptr);
    EXPECT_EQ(TSecNamedCurves::GetByOid(fresh), nullptr);
}

TEST(SecNamedCurves, Sect283k1IsRegisteredButCannotBeBuilt) {
    // The loop runs twice to show that the failure is not cached. The second lookup raises the
    // same message rather than returning null or a half-built set left over from the first.
    for (int attempt = 1; attempt <= 2; ++attempt)
        EXPECT_EQ(MessageOf<ENotImplementedCryptoException>([] { TSecNamedCurves::GetByName("sect283k1"); }),
                  "Curve \"sect283k1\" lies over a binary field, which is not supported")
            << "attempt " << attempt;
}

TEST(SecNamedCurves, HolderInstancesAreNewEachTime) {
    // Two Instance calls yield two distinct holder objects.
    EXPECT_NE(TSecNamedCurves::TSecp256k1Holder::Instance(), TSecNamedCurves::TSecp256k1Holder::Instance());
}

TEST(Secp256k1Parameters, CurveIsConfiguredWithTheGlvEndomorphism) {
    const IX9ECParametersPtr parameters = Secp256k1();
    const IECCurvePtr curve = parameters->GetCurve();
    // The registry curve uses modified Jacobian coordinates and carries a GLV type-B endomorphism,
    // which the last tests use to split scalars.
    EXPECT_EQ(curve->GetCoordinateSystem(), IECCurve::COORD_JACOBIAN_MODIFIED);
    EXPECT_TRUE(std::dynamic_pointer_cast<IGlvTypeBEndomorphism>(curve->GetEndomorphism()));
    // The curve's own order and cofactor must agree with the parameter set's n and h. For
    // secp256k1 the cofactor is 1 and there is no seed.
    EXPECT_EQ(curve->GetOrder(), parameters->GetN());
    EXPECT_EQ(curve->GetCofactor(), TBigInteger::One());
    EXPECT_EQ(parameters->GetH(), TBigInteger::One());
    EXPECT_TRUE(parameters->GetSeed().empty());
    EXPECT_EQ(parameters->GetFieldIDEntry()->GetIdentifier(), TX9ObjectIdentifiers::PrimeField);
}

TEST(Secp256k1Parameters, GIsTheSec2GeneratorDecodedOnceAndNormalised) {
    const IX9ECParametersPtr parameters = Secp256k1();
    const IECPointPtr g = parameters->GetG();
    // TestCurve holds the generator as hex kept outside the registry, so the decoded point is
    // checked against an independent source.
    const TCurveSpec& spec = TestCurve("secp256k1");
    EXPECT_TRUE(g->IsNormalized());
    // Both sides pass through big-integer hex, so the comparison does not depend on how the spec
    // spells its digits.
    EXPECT_EQ(AffineText(g), Hex(spec.gx).ToString(16) + "," + Hex(spec.gy).ToString(16));
    EXPECT_EQ(g->GetCurve(), parameters->GetCurve());
    // Repeated GetG calls return one object, so the point is decoded once and then kept.
    EXPECT_EQ(parameters->GetG(), g) << "the same point object";
    EXPECT_FALSE(parameters->GetBaseEntry()->GetIsPointCompressed());
}

// Each curve's p, a, b, G, n, h and seed as openssl prints its explicit parameters.
TEST(SecNamedCurves, PrimeCurvesMatchOpenSslExplicitParameters) {
    // sect283k1 is left out because the registry cannot build it.
    for (const char* name : {"secp256k1", "secp384r1", "secp521r1"}) {
        SCOPED_TRACE(name);
        const IX9ECParametersPtr parameters = TSecNamedCurves::GetByName(name);
        ASSERT_NE(parameters, nullptr);
        const IECCurvePtr curve = parameters->GetCurve();
        // The keys follow the labels that OpenSslExplicitParameters parses, so the maps compare
        // whole. GetEncoded(false) gives the uncompressed generator with its leading 04.
        std::map<std::string, std::string> got{
            {"Prime", curve->GetField()->GetCharacteristic().ToString(16)},
            {"A", curve->GetA()->ToBigInteger().ToString(16)},
            {"B", curve->GetB()->ToBigInteger().ToString(16)},
            {"Generator", THex::Encode(parameters->GetG()->GetEncoded(false))},
            {"Order", parameters->GetN().ToString(16)},
            {"Cofactor", parameters->GetH().ToString(16)}};
        // The map holds a Seed entry only when the curve has a seed; secp256k1 has none, so it is
        // compared without one.
        if (!parameters->GetSeed().empty())
            got["Seed"] = THex::Encode(parameters->GetSeed());
        EXPECT_EQ(got, OpenSslExplicitParameters(name));
    }
}

TEST(SecNamedCurves, ParameterDerEqualsOpenSslExplicitParameterDer) {
    // This compares the whole ECParameters DER byte for byte, against openssl's encoding of the
    // same curve.
    for (const char* name : {"secp256k1", "secp384r1", "secp521r1"})
        EXPECT_EQ(THex::Encode(TSecNamedCurves::GetByName(name)->GetDerEncoded()),
                  OpenSslExplicitParametersDer(name))
            << name;
}

// beta, lambda, v1, v2, g1 and g2 from their defining rules, computed by python3
// from p, n and G alone.
const char* const GlvFromDefinitions = R"PY(
from math import isqrt
def cube_roots_of_unity(m):
    for g in range(2, 100):
        r = pow(g, (m - 1) // 3, m)
        if r != 1:
            return sorted([r, r * r % m])
beta = cube_roots_of_unity(p)[0]
n = int(sys.stdin.read(), 16)
lam = cube_roots_of_unity(n)[0]
G = (0x79BE667EF9DCBBAC55A06295CE870B07029BFCDB2DCE28D959F2815B16F81798,
     0x483ADA7726A3C4655DA4FBFC0E1108A8FD17B448A68554199C47D08FFB10D4B8)
assert mul(lam, G) == (beta * G[0] % p, G[1])
r, t = [n, lam], [0, 1]
while r[-1] != 0:
    q = r[-2] // r[-1]
    r.append(r[-2] - q * r[-1]); t.append(t[-2] - q * t[-1])
m = max(i for i in range(len(r)) if r[i] * r[i] >= n)
v1 = (r[m + 1], -t[m + 1])
v2 = min((r[m], -t[m]), (r[m + 2], -t[m + 2]), key=lambda v: v[0] ** 2 + v[1] ** 2)
def nearest(num, den):
    return (2 * num + den) // (2 * den)
g1 = nearest(2 ** 272 * v2[1], n)
g2 = nearest(2 ** 272 * -v1[1], n)
for value in [beta, lam, v1[0], v1[1], v2[0], v2[1], g1, g2]:
    print(('-%x' % -value) if value < 0 else ('%x' % value))
)PY";

TEST(Secp256k1Parameters, GlvConstantsFollowTheirDefinitions) {
    const IX9ECParametersPtr parameters = Secp256k1();
    const TBigInteger n = parameters->GetN();
    std::istringstream lines(
        RunPython(PythonCurvePrelude(TestCurve("secp256k1")) + GlvFromDefinitions, n.ToString(16)));
    std::vector<std::string> expected;
    // Reading with >> splits on whitespace, so each printed line becomes one entry.
    for (std::string line; lines >> line;)
        expected.push_back(line);

    const IGlvTypeBParametersPtr glv = TSecNamedCurves::TSecp256k1Holder::GlvParameters();
    // The order here must match the script's print order. The text comparison relies on
    // ToString(16) producing the same digits and sign form as the script's '%x' and '-%x'.
    const std::vector<TBigInteger> got{glv->GetBeta(),  glv->GetLambda(), glv->GetV1()[0], glv->GetV1()[1],
                                       glv->GetV2()[0], glv->GetV2()[1],  glv->GetG1(),    glv->GetG2()};
    std::vector<std::string> gotText;
    for (const TBigInteger& value : got)
        gotText.push_back(value.ToString(16));
    EXPECT_EQ(gotText, expected) << "beta, lambda, v1, v2, g1, g2";
    // 272 matches the 2 ** 272 scaling the script uses when it rounds g1 and g2.
    EXPECT_EQ(glv->GetBits(), 272);

    const TBigInteger p = parameters->GetCurve()->GetField()->GetCharacteristic();
    // Cubing beta modulo p and lambda modulo n must give 1. Each modulus has two nontrivial cube
    // roots, and the script takes the smaller one, so it is the text comparison above that fixes
    // which root is used.
    EXPECT_EQ(glv->GetBeta().ModPow(TBigInteger::Three(), p), TBigInteger::One());
    EXPECT_EQ(glv->GetLambda().ModPow(TBigInteger::Three(), n), TBigInteger::One());
}

// The registry's curve maps G to lambda * G = (beta x, y).
TEST(Secp256k1Parameters, EndomorphismMapsGToLambdaTimesG) {
    const IX9ECParametersPtr parameters = Secp256k1();
    const IECPointPtr g = parameters->GetG();
    const IGlvTypeBParametersPtr glv = TSecNamedCurves::TSecp256k1Holder::GlvParameters();
    // ReferenceMultiply is a plain scalar multiplication, so this lambda*G does not go through the
    // endomorphism under test. Normalising yields affine coordinates to compare.
    const IECPointPtr lambdaG = TECAlgorithms::ReferenceMultiply(g, glv->GetLambda())->Normalize();
    const TBigInteger p = parameters->GetCurve()->GetField()->GetCharacteristic();
    EXPECT_EQ(lambdaG->GetAffineXCoord()->ToBigInteger(),
              g->GetAffineXCoord()->ToBigInteger().Multiply(glv->GetBeta()).Mod(p));
    EXPECT_TRUE(lambdaG->GetAffineYCoord()->Equals(g->GetAffineYCoord()));
    // The curve's point map applied to G must give the same point as the scalar multiple.
    EXPECT_TRUE(parameters->GetCurve()->GetEndomorphism()->GetPointMap()->Map(g)->Equals(lambdaG));
}

// The registry curve's endomorphism splits scalars with these constants:
// a + b lambda = k (mod n).
TEST(Secp256k1Parameters, EndomorphismSplitsScalarsModuloTheOrder) {
    const IX9ECParametersPtr parameters = Secp256k1();
    // The endomorphism is taken from the registry curve itself, so this covers the constants the
    // registry wired into it.
    const auto glv = std::dynamic_pointer_cast<IGlvEndomorphism>(parameters->GetCurve()->GetEndomorphism());
    ASSERT_TRUE(glv);
    const TBigInteger n = parameters->GetN();
    const TBigInteger lambda = TSecNamedCurves::TSecp256k1Holder::GlvParameters()->GetLambda();
    // The scalars are 1, n - 1 (the largest reduced scalar), lambda itself and an arbitrary
    // 256-bit value.
    for (const TBigInteger& k : {TBigInteger::One(), n.Subtract(TBigInteger::One()), lambda,
                                 Hex("9d1c0f8a2b7e4f6d5c3b1a09e8f7d6c5b4a39281706f5e4d3c2b1a0918273645")}) {
        const auto ab = glv->DecomposeScalar(k);
        // Either half may be negative. Reducing a + b*lambda - k modulo n and finding sign zero
        // checks the congruence without requiring a or b to lie in any range.
        EXPECT_EQ(ab[0].Add(ab[1].Multiply(lambda)).Subtract(k).Mod(n).GetSignValue(), 0) << k.ToString(16);
    }
}

} // namespace
} // namespace qn::test
