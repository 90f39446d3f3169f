// Domain parameters, keys, key generation parameters and key pairs: what the
// constructors keep, what they refuse and in which order they check.
#include <gtest/gtest.h>

#include "core/securerandom/SecureRandom.h"
#include "ec/keys/AsymmetricCipherKeyPair.h"
#include "ec/keys/ECKeyGenerationParameters.h"
#include "ec/keys/ECPrivateKeyParameters.h"
#include "ec/keys/ECPublicKeyParameters.h"
#include "ec/params/ECDomainParameters.h"
#include "platform/Exceptions.h"
#include "tests/ec/Refusals.h"
#include "tests/ec/TestCurves.h"

namespace qn::test {
namespace {

// Builds domain parameters from a named test curve with its default seed and no identifier.
IECDomainParametersPtr DomainOf(const std::string& curveName) {
    const TCurveSpec& spec = TestCurve(curveName);
    const IECCurvePtr curve = CreateCurve(spec);
    return std::make_shared<TECDomainParameters>(curve, BasePoint(curve, spec), Hex(spec.n), Hex(spec.h));
}

// Short names for the two exception types the refusal tables expect.
const std::type_index Nil = typeid(EArgumentNilCryptoException);
const std::type_index Argument = typeid(EArgumentCryptoException);

TEST(ECDomainParameters, KeepsGAffineAndItsOwnSeed) {
    const TCurveSpec& spec = TestCurve("secp256k1");
    const IECCurvePtr curve = CreateCurve(spec);
    const IECPointPtr g = BasePoint(curve, spec);
    const IECPointPtr projective = g->Twice();
    // Doubling leaves a projective Z other than 1, so the test can show that the constructor
    // normalises G.
    ASSERT_FALSE(projective->IsNormalized()) << "the doubled point should carry a Z other than 1";

    TBytes seed{1, 2, 3};
    const TECDomainParameters domain(curve, projective, Hex(spec.n), Hex(spec.h), seed);
    // Changing the caller's seed after construction must not show through GetSeed, because the
    // domain keeps its own copy.
    seed[0] = 9;
    EXPECT_TRUE(domain.GetG()->IsNormalized());
    EXPECT_EQ(AffineText(domain.GetG()), AffineText(projective));
    EXPECT_EQ(domain.GetSeed(), (TBytes{1, 2, 3}));

    // The three-argument form defaults h to one and the seed to empty.
    const TECDomainParameters defaults(curve, g, Hex(spec.n));
    EXPECT_TRUE(defaults.GetH() == TBigInteger::One());
    EXPECT_TRUE(defaults.GetSeed().empty());
    EXPECT_EQ(defaults.GetCurve(), curve);
    EXPECT_TRUE(defaults.GetN() == Hex(spec.n));
}

// Each case also leaves the next argument missing, so the message shows which argument is checked
// first.
TEST(ECDomainParameters, RefusesMissingPartsInArgumentOrder) {
    const TCurveSpec& spec = TestCurve("small");
    const IECCurvePtr curve = CreateCurve(spec);
    const IECPointPtr g = BasePoint(curve, spec);
    const TBigInteger n = Hex(spec.n), none;
    ExpectRefusals({
        {"no curve, no G", [&] { TECDomainParameters(nullptr, nullptr, none, none); }, Nil,
         "Curve Cannot be Nil"},
        {"no G, no n", [&] { TECDomainParameters(curve, nullptr, none, none); }, Nil, "G Cannot be Nil"},
        {"no n, no h", [&] { TECDomainParameters(curve, g, none, none); }, Nil,
         "BigInteger Not Initialized \"n\""},
        {"no h", [&] { TECDomainParameters(curve, g, n, none); }, Nil, "BigInteger Not Initialized \"h\""},
    });
}

// Equality and hash cover curve, G, n and h but not the seed, so a domain that differs only in its
// seed compares equal and hashes the same.
TEST(ECDomainParameters, EqualByCurveGAndNumbersButNotSeed) {
    const IECDomainParametersPtr a = DomainOf("secp256k1");
    const TCurveSpec& spec = TestCurve("secp256k1");
    const IECCurvePtr curve = CreateCurve(spec);
    const auto sameButSeed = std::make_shared<TECDomainParameters>(curve, BasePoint(curve, spec), Hex(spec.n),
                                                                   Hex(spec.h), TBytes{7});
    const auto otherG = std::make_shared<TECDomainParameters>(curve, BasePoint(curve, spec)->Twice(),
                                                              Hex(spec.n), Hex(spec.h));
    EXPECT_TRUE(a->Equals(a));
    EXPECT_TRUE(a->Equals(sameButSeed));
    // Computed once with python3 from the hashes of secp256k1's curve, G, n and h.
    EXPECT_EQ(a->GetHashCode(), 1665228152);
    EXPECT_EQ(sameButSeed->GetHashCode(), 1665228152);
    // 2G on the same curve must make the domains unequal.
    EXPECT_FALSE(a->Equals(otherG));
    EXPECT_FALSE(a->Equals(DomainOf("P-256")));
    EXPECT_FALSE(a->Equals(nullptr));
}

TEST(ECKeyParameters, VerifiesAlgorithmNamesInAnyAsciiCase) {
    const std::vector<std::pair<std::string, std::string>> accepted{
        {"EC", "EC"},
        {"ecdsa", "ECDSA"},
        {"EcDh", "ECDH"},
        {"ECDHC", "ECDHC"},
        {"ecgost3410", "ECGOST3410"},
        {"ECMQV", "ECMQV"},
        {"ecSchnorr", "ECSCHNORR"},
        {"ECDSA", "ECDSA"},
    };
    // Accepted names may be in any ASCII case and come back upper-cased; refused ones include
    // extra spaces, a shortened name, and two bytes above 0x7F added to the end.
    for (const auto& [given, expected] : accepted)
        EXPECT_EQ(TECKeyParameters::VerifyAlgorithmName(given), expected) << given;
    // The message names the argument as the caller wrote it.
    for (const std::string refused : {"DSA", "dsa", "ECDSA ", " EC", "ECDSA\xC3\xA4", "ECDS"})
        ExpectMessage<EArgumentCryptoException>([&] { TECKeyParameters::VerifyAlgorithmName(refused); },
                                                "Unrecognised Algorithm: \" " + refused + ", \"Algorithm");
}

// Each case fixes one more argument than the last, which pins the order of checks for both key
// kinds.
TEST(ECKeyParameters, KeysRefuseBadArgumentsInCheckOrder) {
    const TCurveSpec& spec = TestCurve("small");
    const IECDomainParametersPtr domain = DomainOf("small");
    const IECCurvePtr curve = domain->GetCurve();
    const IECDomainParametersPtr noDomain;
    const IECPointPtr noPoint;
    // (2796, 0) satisfies the curve equation but has order two, so it fails the
    // cofactor test of a curve whose base point has odd order.
    const IECPointPtr orderTwo = curve->CreatePoint(TBigInteger::ValueOf(2796), TBigInteger::Zero());
    ASSERT_TRUE(orderTwo->SatisfiesCurveEquation());
    // Adding one to G's y coordinate puts the point off the curve.
    const IECPointPtr offCurve = curve->CreatePoint(Hex(spec.gx), Hex(spec.gy).Add(TBigInteger::One()));
    const TBigInteger none;
    ExpectRefusals({
        {"public: empty name first", [&] { TECPublicKeyParameters("", noPoint, noDomain); }, Nil,
         "Algorithm Cannot be Empty"},
        {"public: parameters before the name", [&] { TECPublicKeyParameters("DSA", noPoint, noDomain); }, Nil,
         "Parameter Cannot be Nil"},
        {"public: the name before Q", [&] { TECPublicKeyParameters("DSA", noPoint, domain); }, Argument,
         "Unrecognised Algorithm: \" DSA, \"Algorithm"},
        {"public: no Q", [&] { TECPublicKeyParameters(noPoint, domain); }, Nil, "Q Cannot be Nil"},
        {"public: infinity", [&] { TECPublicKeyParameters(curve->GetInfinity(), domain); }, Argument,
         "Point at Infinity \"Q\""},
        {"public: off the curve", [&] { TECPublicKeyParameters(offCurve, domain); }, Argument,
         "Point Not on Curve \"Q\""},
        {"public: fails the cofactor test", [&] { TECPublicKeyParameters(orderTwo, domain); }, Argument,
         "Point Not on Curve \"Q\""},
        {"private: empty name first", [&] { TECPrivateKeyParameters("", none, noDomain); }, Nil,
         "Algorithm Cannot be Empty"},
        {"private: parameters before the name", [&] { TECPrivateKeyParameters("X", none, noDomain); }, Nil,
         "Parameter Cannot be Nil"},
        {"private: the name before d", [&] { TECPrivateKeyParameters("X", none, domain); }, Argument,
         "Unrecognised Algorithm: \" X, \"Algorithm"},
        {"private: no d", [&] { TECPrivateKeyParameters(none, domain); }, Nil,
         "BigInteger Not Initialized \"d\""},
    });
}

TEST(ECKeyParameters, PublicKeyHoldsQAffine) {
    const IECDomainParametersPtr domain = DomainOf("secp256k1");
    const IECPointPtr projective = domain->GetG()->Twice();
    const TECPublicKeyParameters key("ecdsa", projective, domain);
    // A projective Q is stored in affine form, and an unnamed key defaults to EC.
    EXPECT_TRUE(key.GetQ()->IsNormalized());
    EXPECT_EQ(AffineText(key.GetQ()), AffineText(projective));
    EXPECT_EQ(key.GetAlgorithmName(), "ECDSA");
    EXPECT_EQ(key.GetParameters(), domain);
    EXPECT_EQ(key.GetPublicKeyParamSet(), nullptr);
    EXPECT_FALSE(key.GetIsPrivate());
    // A public key has no private part.
    EXPECT_FALSE(key.GetPrivateKey());
    EXPECT_EQ(TECPublicKeyParameters(projective, domain).GetAlgorithmName(), "EC");
}

// The private key does no range check: 0, n, n + 5 and -3 are all kept as given, and D is always
// marked secret.
TEST(ECKeyParameters, PrivateKeyAcceptsAnyInitialisedD) {
    const IECDomainParametersPtr domain = DomainOf("small");
    const TBigInteger n = domain->GetN();
    for (const TBigInteger& d :
         {TBigInteger::Zero(), n, n.Add(TBigInteger::ValueOf(5)), TBigInteger::ValueOf(-3)}) {
        const TECPrivateKeyParameters key(d, domain);
        EXPECT_TRUE(key.GetD() == d) << d.ToString();
        EXPECT_TRUE(key.GetD().IsSecret()) << "D is wiped wherever it is released";
        EXPECT_TRUE(key.GetIsPrivate());
        EXPECT_EQ(key.GetAlgorithmName(), "EC");
    }
}

// Equality depends on whether the key is public or private, on D or Q, and on the domain by value,
// but not on the algorithm name; 2G - G gives the same Q as G.
TEST(ECKeyParameters, EqualityFollowsKindKeyAndDomain) {
    const IECDomainParametersPtr domain = DomainOf("small");
    const IECDomainParametersPtr sameDomain = DomainOf("small");
    const IECPointPtr g = domain->GetG();
    const TBigInteger five = TBigInteger::ValueOf(5);
    const auto priv = std::make_shared<TECPrivateKeyParameters>(five, domain);
    const auto samePriv = std::make_shared<TECPrivateKeyParameters>("ECDSA", five, sameDomain);
    const auto otherPriv = std::make_shared<TECPrivateKeyParameters>(TBigInteger::ValueOf(6), domain);
    const auto pub = std::make_shared<TECPublicKeyParameters>(g, domain);
    const auto samePub = std::make_shared<TECPublicKeyParameters>(g->Twice()->Subtract(g), sameDomain);
    const auto otherPub = std::make_shared<TECPublicKeyParameters>(g->Twice(), domain);
    const IECDomainParametersPtr p256 = DomainOf("P-256");
    const auto otherCurvePub = std::make_shared<TECPublicKeyParameters>(p256->GetG(), p256);

    EXPECT_TRUE(priv->Equals(priv));
    EXPECT_TRUE(priv->Equals(samePriv)) << "the algorithm name does not take part";
    // The key hashes were computed once with python3 from the small curve's
    // domain hash (1192316910), the private flag and D or Q.
    EXPECT_EQ(priv->GetHashCode(), 1192316907);
    EXPECT_EQ(samePriv->GetHashCode(), 1192316907);
    EXPECT_FALSE(priv->Equals(otherPriv));
    EXPECT_FALSE(priv->Equals(pub));
    EXPECT_FALSE(priv->Equals(nullptr));
    EXPECT_TRUE(pub->Equals(samePub));
    // The hash is fixed from the domain hash, the public flag and Q, so equal keys from separate
    // domains hash the same.
    EXPECT_EQ(pub->GetHashCode(), -1193785301);
    EXPECT_EQ(samePub->GetHashCode(), -1193785301);
    EXPECT_FALSE(pub->Equals(otherPub));
    EXPECT_FALSE(pub->Equals(otherCurvePub));
    EXPECT_FALSE(pub->Equals(priv));
}

// Strength is the bit length of n: 256 for secp256k1 and 13 for n = 5087, while generic parameters
// keep whatever strength they are given.
TEST(KeyGenerationParameters, TakeTheStrengthFromTheOrder) {
    const ISecureRandomPtr random = std::make_shared<TSecureRandom>();
    const TECKeyGenerationParameters secp256k1(DomainOf("secp256k1"), random);
    EXPECT_EQ(secp256k1.GetStrength(), 256);
    EXPECT_EQ(secp256k1.GetRandom(), random);
    EXPECT_EQ(secp256k1.GetPublicKeyParamSet(), nullptr);
    // n = 5087 has 13 bits.
    EXPECT_EQ(TECKeyGenerationParameters(DomainOf("small"), random).GetStrength(), 13);
    EXPECT_EQ(TKeyGenerationParameters(random, 1).GetStrength(), 1);
}

TEST(KeyGenerationParameters, RefuseMissingPartsAndNoStrength) {
    const ISecureRandomPtr random = std::make_shared<TSecureRandom>();
    const IECDomainParametersPtr domain = DomainOf("small");
    // The random source is checked before the strength, and the domain before the random source.
    ExpectRefusals({
        {"no random, no strength", [&] { TKeyGenerationParameters(nullptr, 0); }, Nil,
         "Random Class Instance Can't Be Nil"},
        {"strength 0", [&] { TKeyGenerationParameters(random, 0); }, Argument,
         "Strength Must Be Greater Than Zero But Was Given 0"},
        {"negative strength", [&] { TKeyGenerationParameters(random, -256); }, Argument,
         "Strength Must Be Greater Than Zero But Was Given -256"},
        {"no domain, no random", [&] { TECKeyGenerationParameters(IECDomainParametersPtr(), nullptr); }, Nil,
         "DomainParameters Cannot be Nil"},
        {"no random", [&] { TECKeyGenerationParameters(domain, nullptr); }, Nil,
         "Random Class Instance Can't Be Nil"},
    });
}

// The pair checks the kind of each key it is given: a private key in the public slot, or a public
// key in the private slot, is refused with the slot's name.
TEST(AsymmetricCipherKeyPair, HoldsOnePublicAndOnePrivateKey) {
    const IECDomainParametersPtr domain = DomainOf("small");
    const IAsymmetricKeyParameterPtr pub = std::make_shared<TECPublicKeyParameters>(domain->GetG(), domain);
    const IAsymmetricKeyParameterPtr priv =
        std::make_shared<TECPrivateKeyParameters>(TBigInteger::One(), domain);
    const TAsymmetricCipherKeyPair pair(pub, priv);
    EXPECT_EQ(pair.GetPublic(), pub);
    EXPECT_EQ(pair.GetPrivate(), priv);
    ExpectRefusals({
        {"swapped", [&] { TAsymmetricCipherKeyPair(priv, pub); }, Argument,
         "Expected a Public Key \"publicParameter\""},
        {"two public keys", [&] { TAsymmetricCipherKeyPair(pub, pub); }, Argument,
         "Expected a Private Key \"privateParameter\""},
        {"no public key", [&] { TAsymmetricCipherKeyPair(nullptr, nullptr); }, Nil,
         "PublicParameter Cannot be Nil"},
        {"no private key", [&] { TAsymmetricCipherKeyPair(pub, nullptr); }, Nil,
         "PrivateParameter Cannot be Nil"},
    });
}

} // namespace
} // namespace qn::test
