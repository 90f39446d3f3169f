// secp256k1 points against libsecp256k1, through its public-key operations.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "ec/point/ECAlgorithms.h"
#include "platform/Format.h"
#include "tests/ec/Secp256k1Reference.h"
#include "tests/ec/TestCurves.h"

namespace qn::test {
namespace {

// For each scalar, including 2^52 and n - 1, and in each Fp coordinate system, both Multiply and
// ReferenceMultiply must give the compressed encoding that libsecp256k1 gives for the same scalar.
TEST(Secp256k1Reference, KnownMultiplesOfGMatchInEveryCoordinateSystem) {
    const TCurveSpec& spec = TestCurve("secp256k1");
    const TBigInteger n = Hex(spec.n);
    const TSecp256k1Reference reference;
    const std::vector<TBigInteger> scalars{TBigInteger::One(),
                                           TBigInteger::Two(),
                                           TBigInteger::Three(),
                                           TBigInteger::ValueOf(7),
                                           TBigInteger::One().ShiftLeft(52),
                                           n.Subtract(TBigInteger::One())};
    for (std::int32_t coord : FpCoordinateSystems()) {
        const IECCurvePtr curve = CurveOf(spec, coord);
        const IECPointPtr g = BasePoint(curve, spec);
        for (const TBigInteger& k : scalars) {
            // The expected encoding depends only on k, so it is the same in every coordinate
            // system.
            const std::string expected = reference.Compressed(reference.PublicKey(k));
            EXPECT_EQ(HexText(g->Multiply(k)->Normalize()->GetEncoded(true)), expected)
                << "coord " << coord << " k=" << k.ToString(16);
            EXPECT_EQ(HexText(TECAlgorithms::ReferenceMultiply(g, k)->GetEncoded(true)), expected)
                << "reference, coord " << coord << " k=" << k.ToString(16);
        }
        // SEC 2: G itself, and -G with the odd y.
        EXPECT_EQ(HexText(g->Multiply(TBigInteger::One())->GetEncoded(true)),
                  "0279BE667EF9DCBBAC55A06295CE870B07029BFCDB2DCE28D959F2815B16F81798");
        // Because G has order n, n - 1 times G is -G.
        EXPECT_EQ(HexText(g->Multiply(n.Subtract(TBigInteger::One()))->GetEncoded(true)),
                  "0379BE667EF9DCBBAC55A06295CE870B07029BFCDB2DCE28D959F2815B16F81798");
    }
}

// Random nonzero scalars k1 and k2 give points p = k1 G and q = k2 G. Their encodings, p + q and
// k2 p, are compared with the library's public key, Combine and TweakMul, eight times per
// coordinate system.
TEST(Secp256k1Reference, RandomSumsAndProductsMatchInEveryCoordinateSystem) {
    const TCurveSpec& spec = TestCurve("secp256k1");
    const TBigInteger n = Hex(spec.n);
    const TSecp256k1Reference reference;
    // The fixed seed makes the scalars the same on every run.
    std::mt19937_64 random(8);
    const auto randomScalar = [&] {
        TBytes bytes(32);
        for (std::uint8_t& byte : bytes)
            byte = static_cast<std::uint8_t>(random());
        // Reducing modulo n - 1 and adding one maps the 32 random bytes into 1..n-1, so no scalar
        // is zero or n, which the library would refuse.
        return TBigInteger(1, bytes).Mod(n.Subtract(TBigInteger::One())).Add(TBigInteger::One());
    };
    for (std::int32_t coord : FpCoordinateSystems()) {
        const IECCurvePtr curve = CurveOf(spec, coord);
        const IECPointPtr g = BasePoint(curve, spec);
        for (int i = 0; i < 8; ++i) {
            const TBigInteger k1 = randomScalar(), k2 = randomScalar();
            const std::string where = Format("coord %d k1=%s k2=%s", coord, k1.ToString(16), k2.ToString(16));
            const IECPointPtr p = g->Multiply(k1), q = g->Multiply(k2);
            const secp256k1_pubkey refP = reference.PublicKey(k1), refQ = reference.PublicKey(k2);
            EXPECT_EQ(HexText(p->GetEncoded(true)), reference.Compressed(refP)) << where;
            EXPECT_EQ(HexText(p->Add(q)->GetEncoded(true)),
                      reference.Compressed(reference.Combine(refP, refQ)))
                << where;
            // TweakMul multiplies the library's k1 G by k2, which matches Multiply on p.
            EXPECT_EQ(HexText(p->Multiply(k2)->GetEncoded(true)),
                      reference.Compressed(reference.TweakMul(refP, k2)))
                << where;
        }
    }
}

} // namespace
} // namespace qn::test
