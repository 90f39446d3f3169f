// The key-pair generator: which draws it rejects, the key pairs it makes (checked
// against libsecp256k1 and python3), its initialisation and its errors.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "core/asn1/DerObjectIdentifier.h"
#include "core/encoding/Hex.h"
#include "core/securerandom/SecureRandom.h"
#include "ec/keys/ECKeyGenerationParameters.h"
#include "ec/keys/ECKeyPairGenerator.h"
#include "ec/keys/ECKeyParameters.h"
#include "ec/keys/ECPrivateKeyParameters.h"
#include "ec/keys/ECPublicKeyParameters.h"
#include "ec/params/ECDomainParameters.h"
#include "ec/params/SecNamedCurves.h"
#include "ec/params/SecObjectIdentifiers.h"
#include "ec/params/X9ObjectIdentifiers.h"
#include "platform/Exceptions.h"
#include "tests/ec/Refusals.h"
#include "tests/ec/Secp256k1Reference.h"
#include "tests/ec/TestCurves.h"
#include "tests/support/Python.h"
#include "tests/support/ScriptedSecureRandom.h"

namespace qn::test {
namespace {

// Builds domain parameters straight from a test curve spec (curve, base point, and n and h parsed
// from hex) with no object identifier, so keys made from it have a null parameter set.
IECDomainParametersPtr DomainOf(const TCurveSpec& spec) {
    const IECCurvePtr curve = CreateCurve(spec);
    return std::make_shared<TECDomainParameters>(curve, BasePoint(curve, spec), Hex(spec.n), Hex(spec.h));
}

// The block of a big-endian value, padded to size bytes.
TBytes Block(const TBigInteger& value, std::size_t size) {
    // The magnitude has no sign byte, and leading zeros are added so that every scripted draw is
    // exactly the length the generator asks for; for example One at size 32 gives 31 zero bytes
    // and then 0x01.
    const TBytes magnitude = value.ToByteArrayUnsigned();
    TBytes block(size - magnitude.size(), 0);
    block.insert(block.end(), magnitude.begin(), magnitude.end());
    return block;
}

TBigInteger PrivateD(const IAsymmetricCipherKeyPairPtr& pair) {
    return std::dynamic_pointer_cast<IECPrivateKeyParameters>(pair->GetPrivate())->GetD();
}

IECPointPtr PublicQ(const IAsymmetricCipherKeyPairPtr& pair) {
    return std::dynamic_pointer_cast<IECPublicKeyParameters>(pair->GetPublic())->GetQ();
}

// Counts the nonzero non-adjacent-form digits of d as the one bits of 3d xor d; for d = 2, 3d =
// 110 xor 010 = 100, which is weight 1.
std::int32_t NafWeight(const TBigInteger& d) {
    return d.ShiftLeft(1).Add(d).Xor(d).GetBitCount();
}

// The scripted source fixes every draw, so the test shows exactly which values are refused (0, 1,
// n, n+1, too light, weight 42, weight 63) and that a draw is taken as soon as it lies in [2, n)
// and has weight at least 256 >> 2 = 64.
TEST(ECKeyPairGenerator, RejectsTheScriptedDrawsOutsideRangeOrWeight) {
    const TCurveSpec& spec = TestCurve("secp256k1");
    const TBigInteger n = Hex(spec.n);
    const auto block = [](const TBigInteger& value) { return Block(value, 32); };
    // Weights (one bits of 3d xor d) computed with python3; 64 is the least
    // that secp256k1's 256-bit order allows.
    const TBigInteger lowWeight =
        Hex("8000000000000000000000000000000000000000000000000000000000000001"); // 2
    // Each hex digit 1 becomes 3 in 3d with no carries, and 3 xor 1 = 2 has one bit, so 63 digits
    // give weight 63 and 64 digits give weight 64.
    const TBigInteger weight63 = Hex("111111111111111111111111111111111111111111111111111111111111111");
    const TBigInteger weight64 = Hex("1111111111111111111111111111111111111111111111111111111111111111");
    const TBigInteger alternating =
        Hex("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"); // 128
    // Below 2^256 but at least n; reduced mod n it would be accepted (weight 64).
    const TBigInteger aboveN = n.Add(Hex("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"));
    // SHA-256("abc") (FIPS 180-4 example), weight 76.
    const TBigInteger sha256abc = Hex("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // The scripted source hands out its blocks in order and records the size of each request, so
    // the draw counts checked later are exact.
    const auto random = std::make_shared<TScriptedSecureRandom>(std::vector<TBytes>{
        // First pair: seven rejections, then the least weight that passes.
        block(TBigInteger::Zero()), block(TBigInteger::One()), block(n), block(n.Add(TBigInteger::One())),
        block(lowWeight), block(n.Subtract(TBigInteger::One())) /* weight 42 */, block(weight63),
        block(weight64),
        // Second pair: 2 passes the range test but has weight 1; then above n.
        block(TBigInteger::Two()), block(aboveN), block(alternating),
        // Third pair: the first draw.
        block(sha256abc)});

    TECKeyPairGenerator generator("ECDSA");
    generator.Init(std::make_shared<TECKeyGenerationParameters>(DomainOf(spec), random));
    const TSecp256k1Reference reference;
    // Each entry pairs the scalar that should be accepted with the running total of draws after
    // that pair: 7 refusals + 1 = 8, then 3 more makes 11, then 1 more makes 12.
    const std::vector<std::pair<TBigInteger, std::size_t>> expected{
        {weight64, 8}, {alternating, 11}, {sha256abc, 12}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const IAsymmetricCipherKeyPairPtr pair = generator.GenerateKeyPair();
        EXPECT_TRUE(PrivateD(pair) == expected[i].first) << "pair " << i;
        // The compressed encoding of Q is checked against the separate secp256k1 reference
        // computed from the same d, so a wrong point multiplication cannot pass.
        EXPECT_EQ(HexText(PublicQ(pair)->GetEncoded(true)),
                  reference.Compressed(reference.PublicKey(expected[i].first)))
            << "pair " << i;
        EXPECT_EQ(random->Requests().size(), expected[i].second) << "draws after pair " << i;
    }
    // Twelve requests of 32 bytes each and an empty script show that each attempt reads one block
    // and that the generator never reads ahead.
    EXPECT_EQ(random->Requests(), std::vector<std::size_t>(12, 32)) << "one 32-byte draw per attempt";
    EXPECT_EQ(random->Remaining(), 0u);
}

// A source that hands out only refused draws (zeros, or values of at least n)
// makes the generator give up after MaxScalarDraws draws instead of looping;
// an acceptable last draw is still taken.
TEST(ECKeyPairGenerator, GivesUpOnABrokenRandomSource) {
    const TCurveSpec& spec = TestCurve("secp256k1");
    // The draw limit sizes each script, so the refusal cases use up their source in exactly as
    // many draws as the generator allows.
    const std::size_t limit = TECKeyPairGenerator::MaxScalarDraws;
    // SHA-256("abc") (FIPS 180-4 example), weight 76: accepted.
    const TBytes accepted = THex::Decode("BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
    const struct {
        const char* source;
        std::vector<TBytes> blocks;
        const char* d; // empty: the generator gives up
    } cases[] = {
        {"zeros", std::vector<TBytes>(limit, TBytes(32, 0x00)), ""},
        {"all ones, above n", std::vector<TBytes>(limit, TBytes(32, 0xFF)), ""},
        {"refusals, then a good last draw",
         [&] {
             // limit - 1 zero blocks and then the good block put the acceptable value on the very
             // last allowed draw.
             std::vector<TBytes> blocks(limit - 1, TBytes(32, 0x00));
             blocks.push_back(accepted);
             return blocks;
         }(),
         "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const auto random = std::make_shared<TScriptedSecureRandom>(c.blocks);
        TECKeyPairGenerator generator("ECDSA");
        generator.Init(std::make_shared<TECKeyGenerationParameters>(DomainOf(spec), random));
        if (std::string(c.d).empty()) {
            // Once the limit is reached the generator throws instead of looping forever; the exact
            // type and text are pinned.
            ExpectRefusals(
                {{"generate", [&] { generator.GenerateKeyPair(); }, typeid(EInvalidOperationCryptoException),
                  "No private key found in 10000 draws: the random source or the curve order is broken"}});
        } else {
            EXPECT_EQ(THex::Encode(PrivateD(generator.GenerateKeyPair()).ToByteArrayUnsigned()), c.d);
        }
        // In every case exactly limit draws are asked for and none are left over, so the generator
        // neither stops early nor goes past its limit.
        EXPECT_EQ(random->Requests().size(), limit);
        EXPECT_EQ(random->Remaining(), 0u);
    }
}

// y^2 = x^3 + x + 4 over GF(97) has 89 points, a prime (counted with python3);
// its 7-bit order makes the least weight 7 >> 2 = 1, which the scalar 1 meets,
// so only the range test keeps 1 out.
const TCurveSpec TinyCurve{"tiny", "61", "1", "4", "0", "2", "59", "1"};

// For short orders the draw is just large enough to hold n's bits, and the extra high bits of the
// first byte are masked off before the range and weight tests.
TEST(ECKeyPairGenerator, DrawsWholeBytesAndKeepsTheLowBitsOfAShortOrder) {
    struct TCase {
        TCurveSpec spec;
        std::vector<TBytes> blocks;
        std::string d;
    };
    // Small curve trace: 0xFFFF masks to 0x1FFF = 8191 >= n, 0x13DF = 5087 = n, 8 has weight 1 <
    // 3, and 0xEAAA with its top three bits dropped is 0x0AAA = 2730, which is accepted.
    const std::vector<TCase> cases{
        // n = 5087 has 13 bits: two bytes per draw, the top three bits dropped;
        // the least weight is 13 >> 2 = 3.
        {TestCurve("small"),
         {{0xFF, 0xFF} /* 8191 >= n */,
          {0x13, 0xDF} /* n */,
          {0x00, 0x08} /* 8: weight 1 */,
          {0xEA, 0xAA} /* 0x0AAA = 2730, weight 6 */},
         "2730"},
        // n = 89 has 7 bits: one byte per draw, the top bit dropped.
        {TinyCurve, {{0x00}, {0x81} /* 1 */, {0x59} /* n */, {0xD9} /* n */, {0x85} /* 5, weight 2 */}, "5"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.spec.name);
        const auto random = std::make_shared<TScriptedSecureRandom>(c.blocks);
        TECKeyPairGenerator generator;
        generator.Init(std::make_shared<TECKeyGenerationParameters>(DomainOf(c.spec), random));
        const IAsymmetricCipherKeyPairPtr pair = generator.GenerateKeyPair();
        EXPECT_EQ(PrivateD(pair).ToString(), c.d);
        // One request per scripted block, each the length of the first block (2 bytes for the
        // small curve, 1 for the tiny one).
        EXPECT_EQ(random->Requests(), std::vector<std::size_t>(c.blocks.size(), c.blocks[0].size()));
        // python3 computes d*G with affine arithmetic on the same spec, which checks Q without
        // relying on the library's point code.
        const std::string expected = RunPython(PythonCurvePrelude(c.spec) + "print(text(mul(" + c.d +
                                               ", (0x" + c.spec.gx + ", 0x" + c.spec.gy + "))))\n");
        EXPECT_EQ(AffineText(PublicQ(pair)) + "\n", expected);
        // The generated Q is handed out in affine form, and the default generator names its keys
        // EC.
        EXPECT_TRUE(PublicQ(pair)->IsNormalized());
        EXPECT_EQ(std::dynamic_pointer_cast<IECKeyParameters>(pair->GetPublic())->GetAlgorithmName(), "EC");
    }
}

// One thousand draws from the real secure random must each satisfy the range, weight and
// uniqueness rules and match libsecp256k1.
TEST(ECKeyPairGenerator, ThousandPairsFromTheSecureRandomMatchLibsecp256k1) {
    const TCurveSpec& spec = TestCurve("secp256k1");
    const TBigInteger n = Hex(spec.n);
    TECKeyPairGenerator generator("ECDSA");
    generator.Init(
        std::make_shared<TECKeyGenerationParameters>(DomainOf(spec), std::make_shared<TSecureRandom>()));
    const TSecp256k1Reference reference;
    std::set<std::string> seen;
    // Failures name the index only: the scalars are keys.
    for (int i = 0; i < 1000; ++i) {
        const IAsymmetricCipherKeyPairPtr pair = generator.GenerateKeyPair();
        const TBigInteger d = PrivateD(pair);
        // The accepted range is [2, n), so 0 and 1 never become private keys.
        const bool inRange = d.CompareTo(TBigInteger::Two()) >= 0 && d.CompareTo(n) < 0;
        ASSERT_TRUE(inRange) << "pair " << i << ": d outside [2, n)";
        ASSERT_GE(NafWeight(d), 64) << "pair " << i;
        // insert returns false as its second value when the hex form of d was already seen.
        ASSERT_TRUE(seen.insert(d.ToString(16)).second) << "pair " << i << " repeats an earlier d";
        const IECPointPtr q = PublicQ(pair);
        ASSERT_TRUE(q->IsNormalized() && q->IsValid()) << "pair " << i;
        ASSERT_EQ(HexText(q->GetEncoded(true)), reference.Compressed(reference.PublicKey(d))) << "pair " << i;
    }
}

// The parameter set a curve from the registry was looked up under, checked by
// python3's affine arithmetic on the registry's own numbers.
void ExpectPairOnRegistryCurve(const IAsymmetricCipherKeyPairPtr& pair, const IDerObjectIdentifierPtr& oid) {
    const auto priv = std::dynamic_pointer_cast<IECPrivateKeyParameters>(pair->GetPrivate());
    const auto pub = std::dynamic_pointer_cast<IECPublicKeyParameters>(pair->GetPublic());
    EXPECT_EQ(priv->GetPublicKeyParamSet(), oid);
    EXPECT_EQ(pub->GetPublicKeyParamSet(), oid);
    // The expected domain is rebuilt from the registry entry, so Equals compares curve, G, n and h
    // by value rather than by object.
    const IX9ECParametersPtr x9 = TSecNamedCurves::GetByOid(oid);
    EXPECT_TRUE(pub->GetParameters()->Equals(
        std::make_shared<TECDomainParameters>(x9->GetCurve(), x9->GetG(), x9->GetN(), x9->GetH())));
    const TBigInteger d = priv->GetD();
    ASSERT_TRUE(d.CompareTo(TBigInteger::Two()) >= 0 && d.CompareTo(x9->GetN()) < 0);
    // The minimum weight is the order's bit length shifted right by two, for example 384 >> 2 = 96
    // for a 384-bit order.
    EXPECT_GE(NafWeight(d), x9->GetN().GetBitLength() >> 2);
    const IECCurvePtr curve = x9->GetCurve();
    const IECPointPtr g = x9->GetG();
    // The spec is rebuilt in hex from the registry's own numbers, so python3 checks the curve that
    // was actually looked up and not an entry in the test table.
    const TCurveSpec spec{"registry",
                          curve->GetField()->GetCharacteristic().ToString(16),
                          curve->GetA()->ToBigInteger().ToString(16),
                          curve->GetB()->ToBigInteger().ToString(16),
                          g->GetAffineXCoord()->ToBigInteger().ToString(16),
                          g->GetAffineYCoord()->ToBigInteger().ToString(16),
                          x9->GetN().ToString(16),
                          x9->GetH().ToString(16)};
    // The script reads d as hex from standard input instead of building it into the script text.
    const std::string script = PythonCurvePrelude(spec) + "G = (0x" + spec.gx + ", 0x" + spec.gy +
                               ")\nprint(text(mul(int(sys.stdin.read(), 16), G)))\n";
    EXPECT_EQ(AffineText(pub->GetQ()) + "\n", RunPython(script, d.ToString(16)));
}

// Plain strength parameters make the generator look up a registry curve: 384 gives secp384r1 and
// 521 gives secp521r1, and both keys carry that identifier.
TEST(ECKeyPairGenerator, InitByStrengthNamesTheRegistryCurve) {
    const ISecureRandomPtr random = std::make_shared<TSecureRandom>();
    const std::vector<std::pair<std::int32_t, IDerObjectIdentifierPtr>> named{
        {384, TSecObjectIdentifiers::SecP384r1}, {521, TSecObjectIdentifiers::SecP521r1}};
    for (const auto& [strength, oid] : named) {
        SCOPED_TRACE(strength);
        TECKeyPairGenerator generator("ecdh");
        generator.Init(std::make_shared<TKeyGenerationParameters>(random, strength));
        const IAsymmetricCipherKeyPairPtr pair = generator.GenerateKeyPair();
        // The lower-case name given to the constructor comes back upper-cased in the keys.
        EXPECT_EQ(std::dynamic_pointer_cast<IECKeyParameters>(pair->GetPrivate())->GetAlgorithmName(),
                  "ECDH");
        ExpectPairOnRegistryCurve(pair, oid);
    }
}

TEST(ECKeyPairGenerator, InitByIdentifierKeepsItInTheKeys) {
    const IDerObjectIdentifierPtr oid = TSecNamedCurves::GetOid("secp256k1");
    const auto parameters =
        std::make_shared<TECKeyGenerationParameters>(oid, std::make_shared<TSecureRandom>());
    // Parameters built from an identifier take their strength from the curve order (256 here) and
    // keep the identifier.
    EXPECT_EQ(parameters->GetStrength(), 256);
    EXPECT_EQ(parameters->GetPublicKeyParamSet(), oid);
    TECKeyPairGenerator generator;
    generator.Init(parameters);
    const IAsymmetricCipherKeyPairPtr pair = generator.GenerateKeyPair();
    ExpectPairOnRegistryCurve(pair, oid);
    const TSecp256k1Reference reference;
    EXPECT_EQ(HexText(PublicQ(pair)->GetEncoded(true)),
              reference.Compressed(reference.PublicKey(PrivateD(pair))));
}

// Plain generation parameters that carry no random generator.
class TNoRandomParameters : public IKeyGenerationParameters {
  public:
    // Returning null makes the generator supply its own secure random; strength 384 picks
    // secp384r1.
    ISecureRandomPtr GetRandom() const override { return nullptr; }
    std::int32_t GetStrength() const override { return 384; }
};

TEST(ECKeyPairGenerator, DrawsFromANewSecureRandomWhenTheParametersHaveNone) {
    TECKeyPairGenerator generator;
    generator.Init(std::make_shared<TNoRandomParameters>());
    const IAsymmetricCipherKeyPairPtr first = generator.GenerateKeyPair();
    ExpectPairOnRegistryCurve(first, TSecObjectIdentifiers::SecP384r1);
    // Two pairs from the generator's own source must differ, which shows it really draws fresh
    // randomness.
    EXPECT_FALSE(PrivateD(first) == PrivateD(generator.GenerateKeyPair()));
}

// Both a registry identifier and a bare domain are tried, so the recomputed public key must carry
// the same parameter set (the identifier, or null) and the algorithm name from the private key.
TEST(ECKeyPairGenerator, CorrespondingPublicKeyIsThePairsOwn) {
    const ISecureRandomPtr random = std::make_shared<TSecureRandom>();
    const IDerObjectIdentifierPtr oid = TSecNamedCurves::GetOid("secp256k1");
    for (const IECKeyGenerationParametersPtr& parameters : std::vector<IECKeyGenerationParametersPtr>{
             std::make_shared<TECKeyGenerationParameters>(oid, random),
             std::make_shared<TECKeyGenerationParameters>(DomainOf(TestCurve("secp256k1")), random)}) {
        TECKeyPairGenerator generator("ECMQV");
        generator.Init(parameters);
        const IAsymmetricCipherKeyPairPtr pair = generator.GenerateKeyPair();
        const auto priv = std::dynamic_pointer_cast<IECPrivateKeyParameters>(pair->GetPrivate());
        const IECPublicKeyParametersPtr pub = TECKeyPairGenerator::GetCorrespondingPublicKey(priv);
        EXPECT_TRUE(pub->Equals(pair->GetPublic()));
        EXPECT_EQ(pub->GetAlgorithmName(), "ECMQV");
        EXPECT_EQ(pub->GetPublicKeyParamSet(), parameters->GetPublicKeyParamSet());
    }
}

TEST(ECKeyPairGenerator, NamesItsAlgorithm) {
    EXPECT_EQ(TECKeyPairGenerator().GetAlgorithmName(), "EC");
    EXPECT_EQ(TECKeyPairGenerator("ECDSA").GetAlgorithmName(), "ECDSA");
    // Algorithm names are stored upper-cased.
    EXPECT_EQ(TECKeyPairGenerator("ecSchnorr").GetAlgorithmName(), "ECSCHNORR");
}

TEST(ECKeyPairGenerator, RefusesMisuseWithExactMessages) {
    const ISecureRandomPtr random = std::make_shared<TSecureRandom>();
    // Strengths 192, 224, 239 and 256 lead to identifiers that are not held in the registry, so
    // all of them give this same message.
    const std::string unregistered = "OID Is Not a Valid Public Key Parameter Set  \"PublicKeyParamSet\"";
    const auto initWithStrength = [&](std::int32_t strength) {
        TECKeyPairGenerator().Init(std::make_shared<TKeyGenerationParameters>(random, strength));
    };
    // The same text as secp256k1's identifier, but not the registered object.
    const IDerObjectIdentifierPtr lookalike = std::make_shared<TDerObjectIdentifier>("1.3.132.0.10");
    const IDerObjectIdentifierPtr noOid;
    const IECPointPtr noPoint;
    const TBigInteger noD;
    const std::vector<TRefusal> cases{
        {"empty name", [] { TECKeyPairGenerator(""); }, typeid(EArgumentNilCryptoException),
         "Algorithm Cannot be Empty"},
        {"unknown name", [] { TECKeyPairGenerator("RSA"); }, typeid(EArgumentCryptoException),
         "Unrecognised Algorithm: \" RSA, \"Algorithm"},
        {"generate before Init", [] { TECKeyPairGenerator().GenerateKeyPair(); },
         typeid(EInvalidOperationCryptoException), "EC Key Pair Generator Not Initialised: Call Init First"},
        {"Init without parameters", [] { TECKeyPairGenerator().Init(nullptr); },
         typeid(EArgumentNilCryptoException), "Parameters Cannot be Nil"},
        {"public key of no private key", [] { TECKeyPairGenerator::GetCorrespondingPublicKey(nullptr); },
         typeid(EArgumentNilCryptoException), "PrivKey Cannot be Nil"},
        {"strength 100", [&] { initWithStrength(100); }, typeid(EInvalidParameterCryptoException),
         "Unknown Key Size \"100\""},
        {"strength 192", [&] { initWithStrength(192); }, typeid(EArgumentCryptoException), unregistered},
        {"strength 224", [&] { initWithStrength(224); }, typeid(EArgumentCryptoException), unregistered},
        {"strength 239", [&] { initWithStrength(239); }, typeid(EArgumentCryptoException), unregistered},
        {"strength 256 is P-256, not held", [&] { initWithStrength(256); }, typeid(EArgumentCryptoException),
         unregistered},
        {"lookup without identifier", [&] { TECKeyParameters::LookupParameters(noOid); },
         typeid(EArgumentNilCryptoException), "PublicKeyParamSet Cannot be Nil"},
        {"lookup of a lookalike identifier", [&] { TECKeyParameters::LookupParameters(lookalike); },
         typeid(EArgumentCryptoException), unregistered},
        {"lookup of a curve without arithmetic",
         [&] { TECKeyParameters::LookupParameters(TSecObjectIdentifiers::SecT283k1); },
         typeid(ENotImplementedCryptoException), ""},
        {"generation parameters without identifier", [&] { TECKeyGenerationParameters(noOid, random); },
         typeid(EArgumentNilCryptoException), "PublicKeyParamSet Cannot be Nil"},
        {"key: empty name before identifier", [&] { TECPublicKeyParameters("", noPoint, noOid); },
         typeid(EArgumentNilCryptoException), "Algorithm Cannot be Empty"},
        {"key: identifier before name", [&] { TECPrivateKeyParameters("RSA", noD, noOid); },
         typeid(EArgumentNilCryptoException), "PublicKeyParamSet Cannot be Nil"},
        {"key: name before lookup", [&] { TECPrivateKeyParameters("RSA", noD, lookalike); },
         typeid(EArgumentCryptoException), "Unrecognised Algorithm: \" RSA, \"Algorithm"},
        {"key: lookup before Q", [&] { TECPublicKeyParameters("EC", noPoint, lookalike); },
         typeid(EArgumentCryptoException), unregistered},
        {"key: lookup before d", [&] { TECPrivateKeyParameters("EC", noD, lookalike); },
         typeid(EArgumentCryptoException), unregistered},
        {"key: Q after lookup",
         [&] { TECPublicKeyParameters("EC", noPoint, TSecObjectIdentifiers::SecP256k1); },
         typeid(EArgumentNilCryptoException), "Q Cannot be Nil"},
    };
    ExpectRefusals(cases);
}

// A refused second Init leaves the first parameters in place, so later pairs still use the
// original domain and have a null parameter set.
TEST(ECKeyPairGenerator, AFailedInitKeepsTheEarlierParameters) {
    const TCurveSpec& spec = TestCurve("secp256k1");
    const IECDomainParametersPtr domain = DomainOf(spec);
    const ISecureRandomPtr random = std::make_shared<TSecureRandom>();
    TECKeyPairGenerator generator;
    generator.Init(std::make_shared<TECKeyGenerationParameters>(domain, random));
    EXPECT_THROW(generator.Init(std::make_shared<TKeyGenerationParameters>(random, 256)),
                 EArgumentCryptoException);
    const auto pub = std::dynamic_pointer_cast<IECKeyParameters>(generator.GenerateKeyPair()->GetPublic());
    EXPECT_EQ(pub->GetParameters(), domain);
    EXPECT_EQ(pub->GetPublicKeyParamSet(), nullptr);
}

} // namespace
} // namespace qn::test
