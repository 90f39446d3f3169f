#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "core/bigint/BigInteger.h"
#include "core/random/Random.h"
#include "platform/Exceptions.h"
#include "tests/core/bigint/BigIntegerTestSupport.h"
#include "tests/support/Python.h"

// ModPow and ModInverse against python3's pow over odd, even, power-of-two,
// one-word and multi-word moduli (some with no spare top bits, which takes the
// Montgomery products' subtraction), exponents from 1 to 4700 bits including
// both sides of every window threshold, and negative exponents. Primality
// against openssl prime on generated primes and their products.

namespace qn {
namespace {

struct TModCase {
    TBigInteger x, e, m;
};

// The line python reads for a case: decimal x, e and m.
std::string CaseLine(const TModCase& c) {
    return c.x.ToString(10) + " " + c.e.ToString(10) + " " + c.m.ToString(10) + "\n";
}

class TModCaseSource {
  public:
    explicit TModCaseSource(std::uint64_t seed) : FEngine(seed) {}

    TBigInteger Bits(std::int32_t bits) {
        TBytes bytes((std::size_t(bits) + 7) / 8);
        for (auto& b : bytes)
            b = std::uint8_t(FEngine());
        if (!bytes.empty() && bits % 8 != 0)
            bytes[0] &= std::uint8_t((1 << (bits % 8)) - 1);
        return TBigInteger(1, bytes);
    }
    // Exactly bits long.
    TBigInteger Exact(std::int32_t bits) { return Bits(bits - 1).SetBit(bits - 1); }
    TBigInteger Signed(std::int32_t bits) { return Uniform(2) ? Bits(bits) : Bits(bits).Negate(); }
    std::uint64_t Uniform(std::uint64_t bound) { return FEngine() % bound; }

    // A modulus of one of the classes, at most maxBits long.
    TBigInteger Modulus(std::int32_t maxBits) {
        const std::int32_t bits = 2 + std::int32_t(Uniform(std::uint64_t(maxBits - 1)));
        switch (Uniform(6)) {
        case 0:
            return Exact(bits).SetBit(0); // odd
        case 1:
            return Exact(bits).ClearBit(0).Max(TBigInteger::Two()); // even
        case 2:
            return TBigInteger::One().ShiftLeft(std::int32_t(Uniform(std::uint64_t(maxBits)))); // 2^k
        case 3:
            return Exact(2 + std::int32_t(Uniform(31))).SetBit(0); // one word, odd
        case 4:
            return TBigInteger::One()
                .ShiftLeft(32 * ((bits + 31) / 32))
                .Subtract(Bits(20))
                .SetBit(0); // full top word
        default:
            return Exact(32).ClearBit(0); // one full word, even
        }
    }

  private:
    std::mt19937_64 FEngine;
};

// Exponent lengths: both sides of each window threshold, and the ends.
const std::int32_t ThresholdBits[] = {1,   2,   3,   7,   8,    25,   26,   81,   82,
                                      241, 242, 673, 674, 1793, 1794, 4609, 4610, 4700};

std::vector<TModCase> ModPowCases() {
    TModCaseSource source(4242);
    std::vector<TModCase> cases;
    // Every threshold length with small moduli (long exponents stay cheap there).
    for (std::int32_t bits : ThresholdBits) {
        for (int i = 0; i < 24; ++i) {
            const TBigInteger m = source.Modulus(i < 12 ? 64 : 288);
            TBigInteger e = source.Exact(bits);
            if (i % 4 == 3)
                e = e.Negate();
            cases.push_back({source.Signed(m.GetBitLength() + 40), e, m});
        }
    }
    // Random mixes with moduli up to 2048 bits and exponents up to 300 bits.
    while (cases.size() < 2500) {
        const TBigInteger m = source.Modulus(source.Uniform(4) == 0 ? 2048 : 512);
        TBigInteger e = source.Exact(1 + std::int32_t(source.Uniform(300)));
        if (source.Uniform(5) == 0)
            e = e.Negate();
        TBigInteger x = source.Signed(m.GetBitLength() + std::int32_t(source.Uniform(80)));
        if (source.Uniform(25) == 0)
            x = m.Multiply(source.Signed(10)); // a multiple of m
        cases.push_back({x, e, m});
    }
    return cases;
}

std::vector<TModCase> ModInverseCases() {
    TModCaseSource source(2424);
    std::vector<TModCase> cases;
    while (cases.size() < 3000) {
        const TBigInteger m = source.Modulus(source.Uniform(4) == 0 ? 2048 : 300);
        TBigInteger x = source.Signed(m.GetBitLength() + std::int32_t(source.Uniform(70)));
        if (source.Uniform(3) == 0)
            x = x.SetBit(0); // more odd receivers, which power-of-two moduli need
        cases.push_back({x, TBigInteger::One().Negate(), m});
    }
    return cases;
}

std::string Ours(const std::function<TBigInteger()>& operation) {
    try {
        return operation().ToString(10);
    } catch (const EArithmeticCryptoException&) {
        return "E";
    }
}

// python3: pow with a negative exponent is the inverse's power, and raises when
// there is no inverse. The first line names the operation; for "inverse" an
// even receiver modulo one raises too, as the power-of-two path refuses even
// receivers.
const char* const PowScript = R"PY(
import sys
inverse = sys.stdin.readline().strip() == 'inverse'
for line in sys.stdin:
    x, e, m = map(int, line.split())
    try:
        print('E' if inverse and m == 1 and x % 2 == 0 else pow(x, e, m))
    except ValueError:
        print('E')
)PY";

void CheckAgainstPython(const std::vector<TModCase>& cases, bool inverse) {
    std::string input = inverse ? "inverse\n" : "pow\n";
    for (const auto& c : cases)
        input += CaseLine(c);
    std::istringstream output(test::RunPython(PowScript, input));
    std::size_t failures = 0;
    for (const auto& c : cases) {
        std::string expected;
        ASSERT_TRUE(std::getline(output, expected));
        const std::string got =
            inverse ? Ours([&] { return c.x.ModInverse(c.m); }) : Ours([&] { return c.x.ModPow(c.e, c.m); });
        if (got != expected && ++failures <= 5) {
            ADD_FAILURE() << (inverse ? "ModInverse" : "ModPow") << " x = " << c.x.ToString()
                          << " e = " << c.e.ToString() << " m = " << c.m.ToString() << "\n expected "
                          << expected << "\n got      " << got;
        }
    }
    EXPECT_EQ(failures, 0u);
}

TEST(BigIntegerModularDifferential, ModPowAgreesWithPython) {
    CheckAgainstPython(ModPowCases(), false);
}

TEST(BigIntegerModularDifferential, ModInverseAgreesWithPython) {
    CheckAgainstPython(ModInverseCases(), true);
}

// Generated primes of 256 and 1024 bits from openssl, and products of them.
const char* const OpensslPrimesScript = R"PY(
import subprocess
def generate(bits):
    out = subprocess.run(['openssl', 'prime', '-generate', '-bits', str(bits)], check=True,
                         capture_output=True, text=True).stdout
    return int(out.strip())
def verdict(n):
    out = subprocess.run(['openssl', 'prime', str(n)], check=True, capture_output=True, text=True).stdout
    return 'is prime' in out
primes = [generate(256) for _ in range(4)] + [generate(1024) for _ in range(2)]
values = primes + [primes[0] * primes[1], primes[2] * primes[3], primes[4] * primes[5], primes[0] * primes[4],
                   primes[1] * primes[1], primes[0] + 2]
for n in values:
    print(n, 1 if verdict(n) else 0)
)PY";

TEST(BigIntegerModularDifferential, PrimalityAgreesWithOpenssl) {
    const test::TRandomSourceScope source(std::make_shared<TRandom>(99));
    std::istringstream output(test::RunPython(OpensslPrimesScript));
    int checked = 0;
    for (std::string decimal, verdict; output >> decimal >> verdict; ++checked) {
        const TBigInteger n(decimal);
        EXPECT_EQ(n.IsProbablePrime(100), verdict == "1") << decimal;
        EXPECT_EQ(n.IsProbablePrime(100, true), verdict == "1") << decimal;
    }
    EXPECT_EQ(checked, 12);
}

} // namespace
} // namespace qn
