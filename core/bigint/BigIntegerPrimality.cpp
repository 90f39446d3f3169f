/*
 * Finds and generates probable primes. A lazily built table groups the small odd primes, and
 * CheckProbablePrime uses it to trial-divide a candidate by whole groups at once before handing it
 * to RabinMillerOnOdd. IsProbablePrime and RabinMillerTest answer the even, tiny and
 * non-positive-certainty cases themselves and pass only odd values to that test. RabinMillerOnOdd
 * works in Montgomery form throughout, calling ModPowMontgomery without conversion.
 * MakeProbablePrime and NextProbablePrime produce candidates and repeat the test until one passes.
 */
#include "core/bigint/BigInteger.h"

#include <algorithm>
#include <cassert>
#include <vector>

#include "core/bigint/BigIntegerInternal.h"
#include "platform/Exceptions.h"
#include "platform/Wipe.h"

namespace qn {

using namespace bigint;

namespace {

// Entry i of FPrimeProducts is the product of the primes in FPrimeLists[i].
struct TPrimeTables {
    std::vector<std::vector<std::int32_t>> FPrimeLists;
    std::vector<std::int32_t> FPrimeProducts;
};

// The odd primes from 3 to 1289, grouped greedily so that the product of every
// group stays below 2^31 (one 32-bit remainder tests a whole group).
void BuildPrimeLists(TPrimeTables& values) {
    std::vector<std::int32_t> primes;
    for (std::int32_t candidate = 3; candidate <= 1289; candidate += 2) {
        bool prime = true;
        for (std::int32_t d = 3; d * d <= candidate && prime; d += 2)
            prime = candidate % d != 0;
        if (prime)
            primes.push_back(candidate);
    }
    std::int64_t product = 1;
    for (std::int32_t p : primes) {
        // A new group starts when multiplying by p would reach 2^31. For example, the first group
        // is 3 through 23 with product 111546435, since times 29 that would be 3234846615.
        if (values.FPrimeLists.empty() || product * p >= (std::int64_t(1) << 31)) {
            values.FPrimeLists.emplace_back();
            product = 1;
        }
        values.FPrimeLists.back().push_back(p);
        product *= p;
    }
    for (const auto& group : values.FPrimeLists) {
        // An int32 is wide enough here because the grouping keeps every product below 2^31.
        std::int32_t groupProduct = 1;
        for (std::int32_t p : group)
            groupProduct *= p;
        values.FPrimeProducts.push_back(groupProduct);
    }
    assert(primes.size() == 208 && values.FPrimeLists.size() == 64);
}

const TPrimeTables& PrimeTables() {
    // The tables are built once, on the first call, as a function-local static.
    static const TPrimeTables values = [] {
        TPrimeTables built;
        BuildPrimeLists(built);
        return built;
    }();
    return values;
}

} // namespace

const std::vector<std::vector<std::int32_t>>& TBigInteger::GetPrimeLists() {
    return PrimeTables().FPrimeLists;
}
const std::vector<std::int32_t>& TBigInteger::GetPrimeProducts() {
    return PrimeTables().FPrimeProducts;
}

// The only 2-bit primes are 2 and 3, so one draw picks between them; longer lengths are searched
// by MakeProbablePrime.
TBigInteger::TBigInteger(std::int32_t bitLength, std::int32_t certainty, IRandom& random) {
    if (bitLength < 2)
        throw EArithmeticCryptoException("bitLength < 2");
    FIsInitialized = true;
    Fsign = 1;
    FnBitLength = bitLength;
    if (bitLength == 2) {
        Fmagnitude = (random.Next(2) == 0 ? Two() : Three()).Fmagnitude;
        return;
    }
    MakeProbablePrime(bitLength, certainty, random);
}

TBigInteger TBigInteger::ProbablePrime(std::int32_t bitLength, IRandom& random) {
    return TBigInteger(bitLength, 100, random);
}

bool TBigInteger::IsProbablePrime(std::int32_t certainty) const {
    return IsProbablePrime(certainty, false);
}

bool TBigInteger::IsProbablePrime(std::int32_t certainty, bool randomlySelected) const {
    // With a certainty of zero or less, every value is accepted. Otherwise the sign is dropped, so
    // -7 is tested as 7.
    if (certainty <= 0)
        return true;
    const TBigInteger n = Abs();
    if (!n.TestBit(0))
        return n.Equals(Two());
    if (n.Equals(One()))
        return false;
    return n.CheckProbablePrime(certainty, nullptr, randomlySelected);
}

bool TBigInteger::CheckProbablePrime(std::int32_t certainty, IRandom* random, bool randomlySelected) const {
    const auto& lists = GetPrimeLists();
    const auto& products = GetPrimeProducts();
    // The number of groups tried is capped at bit length minus one; for example, 9 (4 bits) is
    // tried against the first 3 groups.
    const std::size_t numLists = std::min<std::size_t>(std::size_t(GetBitLength() - 1), lists.size());
    for (std::size_t i = 0; i < numLists; ++i) {
        // Each prime divides the group product, so test % prime equals this value % prime, and one
        // big remainder serves the whole group.
        const TWord test = RemainderInt32(TWord(products[i]));
        for (std::int32_t prime : lists[i]) {
            if (test % TWord(prime) == 0)
                return GetBitLength() < 16 && GetInt32Value() == prime;
        }
    }
    return RabinMillerOnOdd(certainty, random, randomlySelected);
}

bool TBigInteger::RabinMillerTest(std::int32_t certainty, IRandom& random) const {
    return RabinMillerTest(certainty, random, false);
}

bool TBigInteger::RabinMillerTest(std::int32_t certainty, IRandom& random, bool randomlySelected) const {
    // The iterations need an odd n of at least 5; the rest is answered as
    // IsProbablePrime answers it.
    const TBigInteger n = Abs();
    if (certainty < 1)
        return true;
    if (!n.TestBit(0))
        return n.Equals(Two());
    if (n.CompareTo(ValueOf(5)) < 0)
        return n.Equals(Three());
    return n.RabinMillerOnOdd(certainty, &random, randomlySelected);
}

// Rabin-Miller on an odd receiver n >= 5 with certainty >= 1, in Montgomery
// form throughout: with n - 1 = r 2^s, a witness a (taken as the Montgomery form
// of a R^-1) passes when a^r is 1 or some a^(r 2^j), j < s, is -1.
bool TBigInteger::RabinMillerOnOdd(std::int32_t certainty, IRandom* random, bool randomlySelected) const {
    assert(Fsign > 0 && TestBit(0) && certainty >= 1);
    const std::int32_t bits = GetBitLength();
    // This rounds certainty / 2 up: certainty 100 gives 50 rounds, certainty 1 gives one.
    std::int32_t iterations = ((certainty - 1) >> 1) + 1;
    if (randomlySelected) {
        // For a 600-bit value this gives 8 rounds, both at certainty 100 (50 - 50 + 8) and at
        // certainty 20 (min(8, 10)).
        const std::int32_t itersFor100Cert = bits >= 1024 ? 4 : bits >= 512 ? 8 : bits >= 256 ? 16 : 50;
        iterations =
            certainty < 100 ? std::min(itersFor100Cert, iterations) : iterations - 50 + itersFor100Cert;
    }
    const std::int32_t s = GetLowestSetBitMaskFirst(~TWord(1));
    const TBigInteger r = ShiftRight(s);
    // R mod n is the Montgomery form of 1, and n minus that is the form of -1; the results of the
    // witness powers are compared against these two.
    const TBigInteger montRadix = One().ShiftLeft(std::int32_t(32 * Fmagnitude.size())).Remainder(*this);
    const TBigInteger minusMontRadix = Subtract(montRadix);
    // The owning pointer keeps the fallback random source alive while the rounds use the raw
    // pointer.
    IRandomPtr classSource;
    if (!random) {
        classSource = GetRandomSource();
        random = classSource.get();
    }
    do {
        TBigInteger a;
        // Witnesses are redrawn until 0 < a < n and a is not the form of 1 or -1, which would pass
        // trivially.
        do {
            a = TBigInteger(bits, *random);
        } while (a.Fsign == 0 || a.CompareTo(*this) >= 0 || a.IsEqualMagnitude(montRadix) ||
                 a.IsEqualMagnitude(minusMontRadix));
        // With convert false, a counts as already in Montgomery form and y stays in it.
        TBigInteger y = ModPowMontgomery(a, r, *this, false);
        if (!y.Equals(montRadix)) {
            // Each round squares y at most s - 1 times looking for -1. Reaching 1 first, or
            // running out of squarings, proves n composite.
            for (std::int32_t j = 0; !y.Equals(minusMontRadix);) {
                if (++j == s)
                    return false;
                y = ModPowMontgomery(y, Two(), *this, false);
                if (y.Equals(montRadix))
                    return false;
            }
        }
    } while (--iterations > 0);
    return true;
}

TBigInteger TBigInteger::NextProbablePrime() const {
    if (Fsign < 0)
        throw EArithmeticCryptoException("Cannot be Called on Value < 0");
    if (CompareTo(Two()) < 0)
        return Two();
    // This gives the next odd value above the receiver: 8 gives 9, and 9 gives 10 with bit 0 set,
    // i.e. 11.
    TBigInteger n = Inc().SetBit(0);
    while (!n.CheckProbablePrime(100, nullptr, false))
        n = n.Add(Two());
    return n;
}

// A random odd candidate of exactly bitLength bits, tested; on failure each
// middle word in turn is XORed with a fresh draw and the result tested, then a
// new candidate is drawn.
void TBigInteger::MakeProbablePrime(std::int32_t bitLength, std::int32_t certainty, IRandom& random) {
    const std::size_t nBytes = (std::size_t(bitLength) + 7) / 8;
    const unsigned xBits = unsigned(8 * nBytes - std::size_t(bitLength));
    // For bitLength 10: nBytes is 2, xBits 6, mask 0x03 and lead 0x02, so bit 9 is forced and
    // nothing above it survives.
    const std::uint8_t mask = std::uint8_t(0xFF >> xBits), lead = std::uint8_t(1 << (7 - xBits));
    TBytes bytes(nBytes);
    auto accept = [&] {
        // The magnitude is changed in place, so the cached bit count and Montgomery quote are
        // cleared before each test.
        FnBits = -1;
        FmQuote = 0;
        return certainty < 1 || CheckProbablePrime(certainty, &random, true);
    };
    for (;;) {
        random.NextBytes(bytes);
        if (bytes.size() != nBytes)
            throw EInvalidOperationCryptoException("The random source changed the length of its buffer");
        bytes[0] = std::uint8_t((bytes[0] & mask) | lead);
        bytes[nBytes - 1] |= 1;
        Fmagnitude = MakeMagnitude(bytes.data(), nBytes, true);
        if (accept())
            break;
        // Only inner words are redrawn, so the top word (bit length) and the bottom word (oddness)
        // stay fixed.
        for (std::size_t j = 1; j + 1 < Fmagnitude.size(); ++j) {
            Fmagnitude[j] ^= TWord(random.Next());
            if (accept()) {
                // The candidate bytes are wiped on this early return as well as after the loop.
                Wipe(bytes);
                return;
            }
        }
    }
    Wipe(bytes);
}

} // namespace qn
