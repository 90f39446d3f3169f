/*
 * Signed arbitrary-precision integers held as a sign (-1, 0 or 1) and a magnitude of 32-bit words,
 * most significant first, normally with no leading zero word. Free functions in the anonymous
 * namespaces do the word-level work on raw arrays: compare, subtract, multiply, square, shift,
 * Knuth long division and byte conversion. The member methods deal with signs, zero and positive
 * powers of two, then call those helpers and normalise the result through the constructor's
 * magnitude check. Bit count and bit length are cached lazily, -1 meaning not yet computed. Shared
 * state is a table of the constants 0 to 16, the grouped small primes, and a random-source slot
 * that SetRandomSource fills, Arbitrary reads and Finalize empties; Boot builds the tables
 * eagerly.
 */
#include "core/BigInteger.h"

#include <bit>
#include <cassert>
#include <cstring>
#include <string.h>

#include "platform/Exceptions.h"
#include "platform/Format.h"

namespace qn {

namespace {

using TWord = TBigInteger::TWord;

// Keeps the low 32 bits of a 64-bit intermediate, as when the low half of a product is subtracted
// during long division.
constexpr std::uint64_t WordMask = 0xFFFFFFFFu;

// Entry i: the number of bits needed to write i.
constexpr std::array<std::uint8_t, 256> MakeBitLengthTable() {
    std::array<std::uint8_t, 256> table{};
    // Dropping the low bit shortens a number by one bit, so each entry is the entry for i halved
    // plus one: 1 gives 1, 2 and 3 give 2, 255 gives 8, and entry 0 stays 0.
    for (int i = 1; i < 256; ++i)
        table[i] = std::uint8_t(table[i / 2] + 1);
    return table;
}
constexpr std::array<std::uint8_t, 256> BitLengthTable = MakeBitLengthTable();

// Word arrays below are most significant word first, like a magnitude.

// Index of the first non-zero word from start on; length when there is none.
std::size_t FirstNonZero(const TWord* x, std::size_t start, std::size_t length) {
    while (start < length && x[start] == 0)
        ++start;
    return start;
}

// Compares x[xIndx..] with y[yIndx..], both taken to begin with a non-zero word.
int CompareMagnitudes(std::size_t xIndx, const TWord* x, std::size_t xLen, std::size_t yIndx, const TWord* y,
                      std::size_t yLen) {
    // With no leading zero words, the side with more significant words is larger, so the word
    // counts decide first; equal counts fall through to a scan from the top word down.
    const std::ptrdiff_t d = std::ptrdiff_t(xLen - xIndx) - std::ptrdiff_t(yLen - yIndx);
    if (d != 0)
        return d < 0 ? -1 : 1;
    for (; xIndx < xLen; ++xIndx, ++yIndx) {
        if (x[xIndx] != y[yIndx])
            return x[xIndx] < y[yIndx] ? -1 : 1;
    }
    return 0;
}

// Both sides have their leading zero words skipped first, so magnitudes that still carry them also
// compare correctly.
int CompareSkippingZeros(const TMagnitude& x, const TMagnitude& y) {
    return CompareMagnitudes(FirstNonZero(x.data(), 0, x.size()), x.data(), x.size(),
                             FirstNonZero(y.data(), 0, y.size()), y.data(), y.size());
}

// In place: x := x - y, aligned at the least significant ends. The caller
// guarantees x >= y and that x has at least as many words as y.
void SubtractInPlace(TWord* x, std::size_t xLen, const TWord* y, std::size_t yLen) {
    // iT and iV walk both arrays from their last, least significant word; the borrow is 0 or -1
    // and is added into the next difference.
    std::size_t iT = xLen, iV = yLen;
    std::int64_t borrow = 0;
    while (iV > 0) {
        // Example: an x word of 0 minus a y word of 1 with no borrow gives m = -1, stores
        // 0xFFFFFFFF and passes a borrow of -1 on.
        const std::int64_t m = std::int64_t(x[--iT]) - std::int64_t(y[--iV]) + borrow;
        x[iT] = TWord(m);
        borrow = m < 0 ? -1 : 0;
    }
    // A borrow left when y runs out decrements higher words of x: each word that was zero wraps to
    // 0xFFFFFFFF and passes the borrow on, and the first non-zero word absorbs it, which x >= y
    // guarantees happens before the front.
    if (borrow != 0) {
        assert(iT > 0);
        while (--x[--iT] == 0xFFFFFFFFu)
            assert(iT > 0);
    }
}

// In place: x := x + y times z; x zero-filled with at least yLen + zLen words.
void MultiplyMagnitudes(TWord* x, std::size_t xLen, const TWord* y, std::size_t yLen, const TWord* z,
                        std::size_t zLen) {
    // xBase is where the first word of y lines up in x for the current word of z; it starts so the
    // last words meet and moves one word left per word of z.
    std::ptrdiff_t xBase = std::ptrdiff_t(xLen) - std::ptrdiff_t(yLen);
    for (std::size_t i = zLen; i-- > 0;) {
        const std::uint64_t a = z[i];
        std::uint64_t val = 0;
        // A zero word of z adds nothing, so its row is skipped; the zero carry is still stored in
        // the fresh word above.
        if (a != 0) {
            for (std::size_t j = yLen; j-- > 0;) {
                // val stays at most (2^32 - 1)^2 + 2(2^32 - 1) = 2^64 - 1, so product, existing
                // word and carry never overflow 64 bits.
                val += a * y[j] + x[xBase + std::ptrdiff_t(j)];
                x[xBase + std::ptrdiff_t(j)] = TWord(val);
                val >>= 32;
            }
        }
        --xBase;
        // The row's carry goes into a word no earlier row has written, so it is stored rather than
        // added; for an exactly sized x the last row's slot lies before the array, and that carry
        // is zero because the product fits.
        if (xBase >= 0)
            x[xBase] = TWord(val);
    }
}

// In place: w := x squared; w zero-filled with 2n or 2n - 1 words (the latter
// when the top word of x is below 2^16). Each cross product is formed once and
// doubled; the bit the doubling pushes out of the low word travels in prod >> 31.
void SquareMagnitude(TWord* w, std::size_t wLen, const TWord* x, std::size_t n) {
    // wBase starts at the last word of w; rows run from the least significant word x[i] upward,
    // each putting x[i] squared at wBase and the cross products with the more significant words
    // x[j] into the words above it.
    std::ptrdiff_t wBase = std::ptrdiff_t(wLen) - 1;
    std::uint64_t c;
    for (std::ptrdiff_t i = std::ptrdiff_t(n) - 1; i > 0; --i) {
        const std::uint64_t v = x[i];
        // v squared plus one existing word is at most 2^64 - 2^33 + 1 + 2^32 - 1, so it fits 64
        // bits.
        c = v * v + w[wBase];
        w[wBase] = TWord(c);
        c >>= 32;
        for (std::ptrdiff_t j = i - 1; j >= 0; --j) {
            const std::uint64_t prod = v * x[j];
            --wBase;
            // Only the doubled low half of prod, cut to 32 bits, is added here; prod >> 31 equals
            // twice its high half plus the bit the doubling carried out, and it joins the carry
            // for the next word.
            c += w[wBase] + std::uint64_t(TWord(TWord(prod) << 1));
            w[wBase] = TWord(c);
            c = (c >> 32) + (prod >> 31);
        }
        // What is left of the carry is added into the next word up, and its own carry is stored in
        // the word above that, which no row has reached yet.
        --wBase;
        c += w[wBase];
        w[wBase] = TWord(c);
        if (--wBase >= 0)
            w[wBase] = TWord(c >> 32);
        // Each row moves wBase left by i + 2 and this moves it back by i, so the next square
        // x[i-1]^2 lands two words above x[i]^2.
        wBase += i;
    }
    // Only the square of the top word x[0] remains; its carry is added, and dropped when w has the
    // shorter 2n - 1 words, where it is zero because the square fits.
    c = std::uint64_t(x[0]) * x[0] + w[wBase];
    w[wBase] = TWord(c);
    if (--wBase >= 0)
        w[wBase] += TWord(c >> 32);
}

// mag times 2^n as a new array (leading word dropped when it would be zero).
TMagnitude ShiftLeftMagnitude(const TMagnitude& mag, std::int64_t n) {
    // The nInts low words of the result are never written and stay zero, as every new word array
    // here relies on; nBits is the shift inside a word.
    const std::size_t nInts = std::size_t(n >> 5);
    const unsigned nBits = unsigned(n & 31);
    const std::size_t magLen = mag.size();
    if (nBits == 0) {
        TMagnitude result(magLen + nInts);
        std::copy_n(mag.data(), magLen, result.data());
        return result;
    }
    const unsigned nBits2 = 32 - nBits;
    // highBits are the bits of the top word that move out into a new word in front; example:
    // {0x80000000} shifted by 1 has highBits 1 and becomes {1, 0}.
    const TWord highBits = mag[0] >> nBits2;
    const std::size_t offset = highBits != 0 ? 1 : 0;
    TMagnitude result(magLen + nInts + offset);
    if (highBits != 0)
        result[0] = highBits;
    // Each word takes its own bits moved up and the top nBits of the next word down.
    for (std::size_t j = 0; j + 1 < magLen; ++j)
        result[offset + j] = (mag[j] << nBits) | (mag[j + 1] >> nBits2);
    result[offset + magLen - 1] = mag[magLen - 1] << nBits;
    return result;
}

// Scratch words for one division: on the stack for the common sizes.
class TScratch {
  public:
    // Up to 72 words use the inline array; a longer request takes a heap array the object owns and
    // frees, so the pointer from Get is valid only while the object lives.
    explicit TScratch(std::size_t length) {
        if (length > FLocal.size()) {
            FHeap = std::make_unique<TWord[]>(length);
            FWords = FHeap.get();
        }
    }
    TWord* Get() { return FWords; }

  private:
    std::array<TWord, 72> FLocal{};
    std::unique_ptr<TWord[]> FHeap;
    TWord* FWords = FLocal.data();
};

// Long division of x by y (Knuth, TAOCP vol. 2, 4.3.1, algorithm D). y has no
// leading zero word. Afterwards x holds the remainder (same length, leading
// zero words) and, when q is given (xLen words, zero-filled), q the quotient.
void DivideInPlace(TWord* x, std::size_t xLen, const TWord* y, std::size_t n, TWord* q) {
    // A positive length and a non-zero top divisor word are what the normalising shift and the
    // two-word digit estimates below rely on.
    assert(n > 0 && y[0] != 0);
    const std::size_t xs = FirstNonZero(x, 0, xLen);
    // A dividend below the divisor is already its own remainder: x is left as it is and q stays
    // all zero.
    if (CompareMagnitudes(xs, x, xLen, 0, y, n) < 0)
        return;
    // m counts the significant words of x; the quotient has at most m - n + 1 of them.
    const std::size_t m = xLen - xs;
    // One-word divisor: schoolbook division from the top with the running remainder in 64 bits;
    // example x = {1, 5}, y = {2}: cur 1 gives digit 0 and remainder 1, then cur 2^32 + 5 gives
    // 0x80000002 and remainder 1, so x ends as {0, 1}.
    if (n == 1) {
        std::uint64_t rem = 0;
        for (std::size_t i = xs; i < xLen; ++i) {
            const std::uint64_t cur = (rem << 32) | x[i];
            if (q)
                q[i] = TWord(cur / y[0]);
            rem = cur % y[0];
            x[i] = 0;
        }
        // Each word of x was cleared as it was read, so the remainder goes into the last word
        // alone.
        x[xLen - 1] = TWord(rem);
        return;
    }
    // Little-endian working copies, both shifted left so that the divisor's
    // top bit is set; then each quotient digit estimate is off by at most 2.
    const unsigned s = unsigned(std::countl_zero(y[0]));
    // un gets m + 1 words, the dividend plus one for the bits the shift pushes out at the top; vn
    // gets the next n words.
    TScratch scratch(m + 1 + n);
    TWord* un = scratch.Get();
    TWord* vn = un + m + 1;
    // yAt and xAt read the big-endian arrays little-endian, index 0 being the least significant
    // word.
    auto yAt = [&](std::size_t i) -> std::uint64_t { return y[n - 1 - i]; };
    auto xAt = [&](std::size_t i) -> std::uint64_t { return x[xLen - 1 - i]; };
    // The shifts run in 64 bits, so s = 0 stays well defined: the right shift by 32 then gives 0
    // and the words are copied unchanged.
    for (std::size_t i = n - 1; i > 0; --i)
        vn[i] = TWord((yAt(i) << s) | (yAt(i - 1) >> (32 - s)));
    vn[0] = TWord(yAt(0) << s);
    // The bits shifted out of the top dividend word go into the extra word un[m].
    un[m] = TWord(xAt(m - 1) >> (32 - s));
    for (std::size_t i = m - 1; i > 0; --i)
        un[i] = TWord((xAt(i) << s) | (xAt(i - 1) >> (32 - s)));
    un[0] = TWord(xAt(0) << s);

    constexpr std::uint64_t b = std::uint64_t(1) << 32;
    // j runs from the highest quotient position down; each step divides the n + 1 words un[j..j+n]
    // by vn.
    for (std::size_t j = m - n + 1; j-- > 0;) {
        const std::uint64_t top = (std::uint64_t(un[j + n]) << 32) | un[j + n - 1];
        // qhat estimates the digit from the top two dividend words over the top divisor word, and
        // rhat is what is left of those two words.
        std::uint64_t qhat = top / vn[n - 1];
        std::uint64_t rhat = top - qhat * vn[n - 1];
        // qhat is lowered while it reaches the base or the next divisor word shows it too large;
        // once rhat reaches the base that test cannot fail any more, so the loop stops, and qhat
        // is then exact or one too large.
        while (qhat >= b || qhat * vn[n - 2] > ((rhat << 32) | un[j + n - 2])) {
            --qhat;
            rhat += vn[n - 1];
            if (rhat >= b)
                break;
        }
        // Multiply and subtract qhat times the divisor.
        std::int64_t k = 0, t;
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint64_t p = qhat * vn[i];
            // k carries the high half of each product plus the borrow; t >> 32 is -1 when the
            // subtraction went below zero, so subtracting it adds one to the borrow.
            t = std::int64_t(un[i + j]) - k - std::int64_t(p & WordMask);
            un[i + j] = TWord(t);
            k = std::int64_t(p >> 32) - (t >> 32);
        }
        t = std::int64_t(un[j + n]) - k;
        un[j + n] = TWord(t);
        if (t < 0) { // the estimate was one too large: add the divisor back
            --qhat;
            std::uint64_t carry = 0;
            for (std::size_t i = 0; i < n; ++i) {
                carry += std::uint64_t(un[i + j]) + vn[i];
                un[i + j] = TWord(carry);
                carry >>= 32;
            }
            // The final carry is added into the top word, undoing the wrap-around left by the
            // negative t.
            un[j + n] += TWord(carry);
        }
        // Digit j sits j words above the least significant end, which is q[xLen - 1 - j] in
        // big-endian order.
        if (q)
            q[xLen - 1 - j] = TWord(qhat);
    }
    // The remainder is below the divisor and fits n words: x is cleared from its first significant
    // word, and the low n words of un, shifted back right by s, fill its last n words.
    std::fill(x + xs, x + xLen, TWord(0));
    for (std::size_t i = 0; i < n; ++i)
        x[xLen - 1 - i] =
            TWord((std::uint64_t(un[i]) >> s) | ((std::uint64_t(un[i + 1]) << (32 - s)) & WordMask));
}

// Big-endian bytes to big-endian words, leading zero bytes skipped.
TMagnitude MakeMagnitude(const std::uint8_t* bytes, std::size_t length) {
    std::size_t first = 0;
    while (first < length && bytes[first] == 0)
        ++first;
    // An empty or all-zero input gives n = 0 and an empty magnitude, which the callers read as
    // zero.
    const std::size_t n = length - first;
    TMagnitude mag((n + 3) / 4);
    std::size_t word = 0;
    TWord v = 0;
    // inWord is the number of bytes in the first word, so every later word gets four; example 01
    // 02 03 04 05: n = 5, two words, inWord 1, giving {0x01, 0x02030405}.
    std::size_t inWord = n % 4 == 0 ? 4 : n % 4;
    for (std::size_t i = first; i < length; ++i) {
        v = (v << 8) | bytes[i];
        if (--inWord == 0) {
            mag[word++] = v;
            v = 0;
            inWord = 4;
        }
    }
    return mag;
}

void CheckStretch(const TBytes& bytes, std::int32_t offset, std::int32_t length) {
    // The end is summed in 64 bits, so a large offset plus length cannot wrap round and slip past
    // the check.
    if (offset < 0 || length < 0 || std::int64_t(offset) + length > std::int64_t(bytes.size()))
        throw EArgumentOutOfRangeCryptoException(Format(
            "Offset %d and length %d lie outside the byte array of %u bytes", offset, length, bytes.size()));
}

// Wipes a buffer that held random key material; the call cannot be optimised away.
void Wipe(TBytes& bytes) {
    if (!bytes.empty())
        explicit_bzero(bytes.data(), bytes.size());
}

} // namespace

// --- Class values -----------------------------------------------------------

namespace {

struct TClassValues {
    std::array<TBigInteger, 17> small;
    // primeLists[k] and primeProducts[k] describe the same group: its primes and their product.
    std::vector<std::vector<std::int32_t>> primeLists;
    std::vector<std::int32_t> primeProducts;
};

// The odd primes from 3 to 1289, grouped greedily so that the product of every
// group stays below 2^31 (one 32-bit remainder tests a whole group).
void BuildPrimeLists(TClassValues& values) {
    std::vector<std::int32_t> primes;
    // Trial division by odd d up to the square root decides each odd candidate.
    for (std::int32_t candidate = 3; candidate <= 1289; candidate += 2) {
        bool prime = true;
        for (std::int32_t d = 3; d * d <= candidate && prime; d += 2)
            prime = candidate % d != 0;
        if (prime)
            primes.push_back(candidate);
    }
    std::int64_t product = 1;
    for (std::int32_t p : primes) {
        // A new group opens for the first prime and whenever the next prime would take the running
        // product to 2^31 or beyond; example: 3·5·7·11·13·17·19·23 = 111546435, and times 29 it is
        // 3234846615, so 29 opens the second group.
        if (values.primeLists.empty() || product * p >= (std::int64_t(1) << 31)) {
            values.primeLists.emplace_back();
            product = 1;
        }
        values.primeLists.back().push_back(p);
        product *= p;
    }
    for (const auto& group : values.primeLists) {
        // Every group product is below 2^31 by the rule above, so recomputing it in 32 bits cannot
        // overflow.
        std::int32_t groupProduct = 1;
        for (std::int32_t p : group)
            groupProduct *= p;
        values.primeProducts.push_back(groupProduct);
    }
    // In debug builds the assertion pins the table at 208 primes in 64 groups.
    assert(primes.size() == 208 && values.primeLists.size() == 64);
}

// One shared slot, empty until SetRandomSource fills it and again after Finalize.
IRandomPtr& RandomSourceSlot() {
    static IRandomPtr source;
    return source;
}

} // namespace

const TClassValues& ClassValues();

// Two words when the high half is set; otherwise one word, with zero mapped to the shared zero
// constant so it keeps an empty magnitude.
TBigInteger TBigInteger::CreateFromUInt64(std::uint64_t value) {
    const TWord high = TWord(value >> 32), low = TWord(value);
    if (high != 0)
        return TBigInteger(1, TMagnitude{high, low}, false);
    if (low == 0)
        return SmallConstants()[0];
    TBigInteger result(1, TMagnitude{low}, false);
    // low & (0 - low) isolates the lowest set bit and equals low only for a power of two, whose
    // bit count of 1 is cached; example low = 8: 8 & 0xFFFFFFF8 = 8.
    if ((low & (0u - low)) == low)
        result.FnBits = 1;
    return result;
}

const std::array<TBigInteger, 17>& TBigInteger::SmallConstants() {
    // Built once on first use by a static initialiser; the zero entry has an empty magnitude and
    // caches a bit count and bit length of 0.
    static const std::array<TBigInteger, 17> constants = [] {
        std::array<TBigInteger, 17> values;
        values[0] = TBigInteger(0, TMagnitude(), false);
        values[0].FnBits = 0;
        values[0].FnBitLength = 0;
        // i starts at 1, so CreateFromUInt64 never reaches its zero branch, which would re-enter
        // this initialiser.
        for (std::uint64_t i = 1; i < values.size(); ++i)
            values[i] = CreateFromUInt64(i);
        return values;
    }();
    return constants;
}

// These accessors hand out references into the shared table, valid for the rest of the run.
const TBigInteger& TBigInteger::Zero() {
    return SmallConstants()[0];
}
const TBigInteger& TBigInteger::One() {
    return SmallConstants()[1];
}
const TBigInteger& TBigInteger::Two() {
    return SmallConstants()[2];
}
const TBigInteger& TBigInteger::Three() {
    return SmallConstants()[3];
}
const TBigInteger& TBigInteger::Ten() {
    return SmallConstants()[10];
}

const TClassValues& ClassValues() {
    static const TClassValues values = [] {
        TClassValues built;
        BuildPrimeLists(built);
        return built;
    }();
    return values;
}

const std::vector<std::vector<std::int32_t>>& TBigInteger::GetPrimeLists() {
    return ClassValues().primeLists;
}
const std::vector<std::int32_t>& TBigInteger::GetPrimeProducts() {
    return ClassValues().primeProducts;
}

// Every later Arbitrary call draws from the new source; an empty pointer makes GetRandomSource
// throw again.
void TBigInteger::SetRandomSource(IRandomPtr source) {
    RandomSourceSlot() = std::move(source);
}

IRandomPtr TBigInteger::GetRandomSource() {
    IRandomPtr source = RandomSourceSlot();
    // Arbitrary has no fallback source, so an empty slot is an error.
    if (!source)
        throw EInvalidOperationCryptoException("No random source is set for big integers");
    return source;
}

// Forces both lazily built tables, so their construction happens here and not inside a first
// arithmetic call.
void TBigInteger::Boot() {
    SmallConstants();
    ClassValues();
}

// Only the random slot is emptied; the constant and prime tables stay.
void TBigInteger::Finalize() {
    RandomSourceSlot().reset();
}

// --- Construction -----------------------------------------------------------

TBigInteger::TBigInteger(std::int32_t sign, TMagnitude mag, bool checkMag) : FIsInitialized(true) {
    // With checkMag, leading zero words are stripped, and an all-zero magnitude returns at once
    // with bit count and bit length 0, setting neither magnitude nor sign; without it the caller
    // guarantees a magnitude without leading zeros.
    if (checkMag) {
        const std::size_t first = FirstNonZero(mag.data(), 0, mag.size());
        if (first == mag.size()) {
            FnBits = 0;
            FnBitLength = 0;
            return;
        }
        if (first != 0)
            mag = TMagnitude(mag.data() + first, mag.size() - first);
    }
    FMagnitude = std::move(mag);
    // An empty magnitude forces sign 0 whatever sign was passed.
    FSign = FMagnitude.empty() ? 0 : sign;
}

TBigInteger TBigInteger::CreateValueOf(std::int64_t value) {
    if (value >= 0)
        return CreateFromUInt64(std::uint64_t(value));
    // Negating INT64_MIN overflows, so it is built as NOT INT64_MAX, which is -(INT64_MAX + 1).
    if (value == INT64_MIN)
        return CreateValueOf(INT64_MAX).Not();
    return CreateValueOf(-value).Negate();
}

TBigInteger TBigInteger::ValueOf(std::int64_t value) {
    // Values 0 to 16 are copied from the shared table instead of being rebuilt.
    if (value >= 0 && value < std::int64_t(SmallConstants().size()))
        return SmallConstants()[std::size_t(value)];
    return CreateValueOf(value);
}

TBigInteger::TBigInteger(const std::string& value) : TBigInteger(value, 10) {}

TBigInteger::TBigInteger(const std::string& str, std::int32_t radix) {
    ParseString(str, radix);
}

TBigInteger::TBigInteger(const TBytes& bytes) {
    InitFromBytes(bytes, 0, std::int32_t(bytes.size()));
}

TBigInteger::TBigInteger(const TBytes& bytes, std::int32_t offset, std::int32_t length) {
    InitFromBytes(bytes, offset, length);
}

TBigInteger::TBigInteger(std::int32_t sign, const TBytes& bytes) {
    InitFromSignAndBytes(sign, bytes, 0, std::int32_t(bytes.size()));
}

TBigInteger::TBigInteger(std::int32_t sign, const TBytes& bytes, std::int32_t offset, std::int32_t length) {
    InitFromSignAndBytes(sign, bytes, offset, length);
}

void TBigInteger::InitFromBytes(const TBytes& bytes, std::int32_t offset, std::int32_t length) {
    if (length == 0)
        throw EFormatCryptoException("Zero length BigInteger");
    CheckStretch(bytes, offset, length);
    const std::uint8_t* stretch = bytes.data() + offset;
    FIsInitialized = true;
    // The input is big-endian two's complement; a clear top bit in the first byte means the bytes
    // are the magnitude itself.
    if (std::int8_t(stretch[0]) >= 0) {
        FMagnitude = MakeMagnitude(stretch, std::size_t(length));
        FSign = FMagnitude.empty() ? 0 : 1;
        return;
    }
    FSign = -1;
    std::size_t first = 0;
    // Leading 0xFF bytes only extend the sign; when nothing else remains the value is -1.
    while (first < std::size_t(length) && stretch[first] == 0xFF)
        ++first;
    if (first == std::size_t(length)) {
        FMagnitude = One().FMagnitude;
        return;
    }
    // |x| = NOT(bytes) + 1 over the bytes after the leading 0xFF run.
    TBytes inverse(std::size_t(length) - first);
    for (std::size_t i = 0; i < inverse.size(); ++i)
        inverse[i] = std::uint8_t(~stretch[first + i]);
    // Adding one: trailing 0xFF bytes become 0 and the first other byte from the end gains one;
    // example FF 00: the run leaves 00, its inverse FF rolls over with the carry past the front,
    // giving 01 00, that is -256, while 80 gives 7F + 1 = 80, that is -128.
    std::size_t i = inverse.size();
    while (i > 0 && inverse[i - 1] == 0xFF)
        inverse[--i] = 0;
    if (i > 0)
        ++inverse[i - 1];
    else
        inverse.insert(inverse.begin(), 1); // the carry passed the first byte: -(256^n)
    FMagnitude = MakeMagnitude(inverse.data(), inverse.size());
}

void TBigInteger::InitFromSignAndBytes(std::int32_t sign, const TBytes& bytes, std::int32_t offset,
                                       std::int32_t length) {
    if (sign < -1 || sign > 1)
        throw EFormatCryptoException("Invalid Sign Value");
    CheckStretch(bytes, offset, length);
    FIsInitialized = true;
    // Sign 0 gives zero after the range check, without reading the bytes.
    if (sign == 0)
        return;
    FMagnitude = MakeMagnitude(bytes.data() + offset, std::size_t(length));
    // All-zero bytes yield zero even when the sign is 1 or -1.
    FSign = FMagnitude.empty() ? 0 : sign;
}

TBigInteger::TBigInteger(std::int32_t sizeInBits, IRandom& random) {
    if (sizeInBits < 0)
        throw EArgumentCryptoException("sizeInBits must be non-negative");
    FIsInitialized = true;
    if (sizeInBits == 0)
        return;
    const std::size_t nBytes = (std::size_t(sizeInBits) + 7) / 8;
    TBytes bytes(nBytes);
    random.NextBytes(bytes);
    // The length is checked on the buffer the source filled, and the buffer is wiped before the
    // throw.
    if (bytes.size() != nBytes) {
        Wipe(bytes);
        throw EInvalidOperationCryptoException("The random source changed the length of its buffer");
    }
    // Only sizeInBits bits may be set, so the top byte loses its 8·nBytes - sizeInBits surplus
    // high bits; example 12 bits: two bytes, mask 0xFF >> 4 = 0x0F, so the value is below 2^12.
    bytes[0] &= std::uint8_t(0xFF >> (8 * nBytes - std::size_t(sizeInBits)));
    FMagnitude = MakeMagnitude(bytes.data(), nBytes);
    FSign = FMagnitude.empty() ? 0 : 1;
    Wipe(bytes);
}

TBigInteger::TBigInteger(std::int32_t bitLength, std::int32_t certainty, IRandom& random) {
    if (bitLength < 2)
        throw EArithmeticCryptoException("bitLength < 2");
    (void)certainty;
    (void)random;
    throw ENotImplementedCryptoException("The probable-prime constructor is not built yet");
}

TBigInteger TBigInteger::Arbitrary(std::int32_t sizeInBits) {
    return TBigInteger(sizeInBits, *GetRandomSource());
}

TBigInteger TBigInteger::ProbablePrime(std::int32_t bitLength, IRandom& random) {
    return TBigInteger(bitLength, 100, random);
}

// --- Comparison, hashing, bit queries ---------------------------------------

std::int32_t TBigInteger::CompareTo(const TBigInteger& value) const {
    // Signs order first; within one sign the magnitude order is flipped for negatives, so -5 < -3
    // because 5 > 3.
    if (FSign != value.FSign)
        return FSign < value.FSign ? -1 : 1;
    if (FSign == 0)
        return 0;
    return FSign * CompareMagnitudes(0, FMagnitude.data(), FMagnitude.size(), 0, value.FMagnitude.data(),
                                     value.FMagnitude.size());
}

bool TBigInteger::IsEqualMagnitude(const TBigInteger& x) const {
    // Word-by-word equality, sound only because stored magnitudes carry no leading zero words.
    return FMagnitude == x.FMagnitude;
}

bool TBigInteger::Equals(const TBigInteger& other) const {
    return FSign == other.FSign && IsEqualMagnitude(other);
}

std::int32_t TBigInteger::GetHashCode() const {
    const std::size_t n = FMagnitude.size();
    // Mixes the word count with the top and bottom words; negatives are complemented so x and -x
    // hash differently, and zero hashes to 0.
    TWord h = TWord(n);
    if (n > 0)
        h ^= FMagnitude[0];
    if (n > 1)
        h ^= FMagnitude[n - 1];
    return std::int32_t(FSign < 0 ? ~h : h);
}

// Finds the highest non-zero byte and looks it up; example 0x00012345: the byte above bit 16 is 1,
// table entry 1, so 16 + 1 = 17.
std::int32_t TBigInteger::BitLen(TWord w) {
    if ((w >> 24) != 0)
        return 24 + BitLengthTable[w >> 24];
    if ((w >> 16) != 0)
        return 16 + BitLengthTable[w >> 16];
    if ((w >> 8) != 0)
        return 8 + BitLengthTable[w >> 8];
    return BitLengthTable[w];
}

std::int32_t TBigInteger::BitCnt(TWord i) {
    return std::popcount(i);
}

std::int32_t TBigInteger::CalcBitLength(std::int32_t sign, std::size_t indx, const TMagnitude& mag) {
    indx = FirstNonZero(mag.data(), indx, mag.size());
    if (indx == mag.size())
        return 0;
    // Bits needed besides the sign bit, as in two's complement: 8 needs 4, but -8 is 1000 in
    // four-bit two's complement and needs only 3.
    std::int32_t bitLength = std::int32_t(32 * (mag.size() - indx - 1)) + BitLen(mag[indx]);
    if (sign < 0 && std::has_single_bit(mag[indx]) &&
        FirstNonZero(mag.data(), indx + 1, mag.size()) == mag.size())
        --bitLength; // -(2^k) needs one bit less than 2^k
    return bitLength;
}

std::int32_t TBigInteger::GetBitLength() const {
    // The method is const, so the cache field is filled on the first call and reused after.
    if (FnBitLength == -1)
        FnBitLength = FSign == 0 ? 0 : CalcBitLength(FSign, 0, FMagnitude);
    return FnBitLength;
}

std::int32_t TBigInteger::GetBitCount() const {
    if (FnBits == -1) {
        // For a negative value the count is of bits that differ from the sign, the set bits of NOT
        // x = |x| - 1; example -8: NOT gives 7, count 3.
        if (FSign < 0) {
            FnBits = Not().GetBitCount();
        } else {
            std::int32_t sum = 0;
            for (TWord w : FMagnitude)
                sum += BitCnt(w);
            FnBits = sum;
        }
    }
    return FnBits;
}

std::int32_t TBigInteger::GetLowestSetBitMaskFirst(TWord firstWordMask) const {
    // The scan starts at the least significant word, and the mask applies to that word only; the
    // value must be non-zero, which the assertion checks in debug builds. Example {1, 0}: the last
    // word is 0, so the result is 32 + 0.
    std::size_t w = FMagnitude.size() - 1;
    TWord word = FMagnitude[w] & firstWordMask;
    std::int32_t offset = 0;
    while (word == 0) {
        assert(w > 0);
        word = FMagnitude[--w];
        offset += 32;
    }
    return offset + std::countr_zero(word);
}

std::int32_t TBigInteger::GetLowestSetBit() const {
    // Zero has no set bit and gives -1.
    return FSign == 0 ? -1 : GetLowestSetBitMaskFirst(~TWord(0));
}

bool TBigInteger::TestBit(std::int32_t n) const {
    if (n < 0)
        throw EArithmeticCryptoException("Bit Position must not be Negative");
    // A bit of negative x is the inverse of the same bit of NOT x = |x| - 1; example -1: NOT gives
    // 0, so every bit of -1 reads as set.
    if (FSign < 0)
        return !Not().TestBit(n);
    const std::size_t wordNum = std::size_t(n) / 32;
    // Positions above the magnitude are zero for a non-negative value.
    if (wordNum >= FMagnitude.size())
        return false;
    return ((FMagnitude[FMagnitude.size() - 1 - wordNum] >> (n % 32)) & 1) != 0;
}

std::int32_t TBigInteger::GetInt32Value() const {
    if (FSign == 0)
        return 0;
    const TWord low = FMagnitude[FMagnitude.size() - 1];
    // The low 32 bits in two's complement; example -1: 0 - 1 wraps to 0xFFFFFFFF, read as -1.
    return std::int32_t(FSign < 0 ? 0u - low : low);
}

// --- Bytes out ----------------------------------------------------------------

TBytes TBigInteger::ToByteArray() const {
    return ToByteArrayInternal(false);
}

TBytes TBigInteger::ToByteArrayUnsigned() const {
    return ToByteArrayInternal(true);
}

TBytes TBigInteger::ToByteArrayInternal(bool isUnsigned) const {
    // Zero is one 00 byte signed and no bytes unsigned.
    if (FSign == 0)
        return isUnsigned ? TBytes() : TBytes{0};
    // One bit more for the sign except for unsigned output of a positive value; negatives come out
    // in two's complement either way. Example 128: signed needs 9 bits, two bytes 00 80; unsigned
    // gives 80.
    const std::int64_t nBits = (isUnsigned && FSign > 0) ? GetBitLength() : std::int64_t(GetBitLength()) + 1;
    TBytes bytes(std::size_t((nBits + 7) / 8));
    std::size_t bytesIndex = bytes.size();
    const std::size_t n = FMagnitude.size();
    // putWord writes a word's four bytes from the back of the buffer toward the front.
    auto putWord = [&](TWord w) {
        for (int k = 0; k < 4; ++k, w >>= 8)
            bytes[--bytesIndex] = std::uint8_t(w);
    };
    if (FSign > 0) {
        for (std::size_t i = n - 1; i > 0; --i)
            putWord(FMagnitude[i]);
        // The top word gives only as many bytes as its value needs; the extra front byte a signed
        // positive may have is not written.
        TWord last = FMagnitude[0];
        for (; last > 0xFF; last >>= 8)
            bytes[--bytesIndex] = std::uint8_t(last);
        bytes[--bytesIndex] = std::uint8_t(last);
        return bytes;
    }
    // Two's complement: invert and add one, word by word from the least significant.
    bool carry = true;
    for (std::size_t i = n - 1; i > 0; --i) {
        TWord w = ~FMagnitude[i];
        if (carry) {
            ++w;
            carry = w == 0;
        }
        putWord(w);
    }
    // If the carry ran through every lower word, those were all zero, and ~(last - 1) equals ~last
    // + 1 for the top word.
    TWord last = FMagnitude[0];
    if (carry)
        --last;
    for (; last > 0xFF; last >>= 8)
        bytes[--bytesIndex] = std::uint8_t(~last);
    bytes[--bytesIndex] = std::uint8_t(~last);
    // A byte still free in front takes the sign extension; example -129: bit length 8, two bytes,
    // last 129 - 1 = 128 gives 7F, and FF goes in front: FF 7F.
    if (bytesIndex > 0)
        bytes[--bytesIndex] = 0xFF;
    return bytes;
}

// --- Sign and single bits ---------------------------------------------------

TBigInteger TBigInteger::Negate() const {
    if (FSign == 0)
        return *this;
    return TBigInteger(-FSign, FMagnitude, false);
}

TBigInteger TBigInteger::Abs() const {
    return FSign < 0 ? Negate() : *this;
}

TBigInteger TBigInteger::Inc() const {
    if (FSign == 0)
        return One();
    if (FSign > 0)
        return AddMagnitudes(One().FMagnitude);
    // For negative x, x + 1 has magnitude |x| - 1; the magnitude check turns -1 into zero.
    TMagnitude mag = FMagnitude;
    SubtractInPlace(mag.data(), mag.size(), One().FMagnitude.data(), 1);
    return TBigInteger(-1, std::move(mag), true);
}

TBigInteger TBigInteger::Not() const {
    // -(x + 1), two's complement NOT: 5 gives -6 and -1 gives 0.
    return Inc().Negate();
}

TBigInteger TBigInteger::FlipExistingBit(std::int32_t n) const {
    TMagnitude mag = FMagnitude;
    // Callers use this only for positive values and bits below the top bit, so the top word keeps
    // its leading bit and no word is added or lost.
    mag[mag.size() - 1 - std::size_t(n) / 32] ^= TWord(1) << (n % 32);
    return TBigInteger(FSign, std::move(mag), false);
}

TBigInteger TBigInteger::FlipBit(std::int32_t n) const {
    if (n < 0)
        throw EArithmeticCryptoException("Bit Address less than Zero");
    // Below the top bit of a positive value a word edit suffices; otherwise XOR with 2^n handles
    // new words and negatives.
    if (FSign > 0 && n < GetBitLength() - 1)
        return FlipExistingBit(n);
    return Xor(One().ShiftLeft(n));
}

TBigInteger TBigInteger::SetBit(std::int32_t n) const {
    if (n < 0)
        throw EArithmeticCryptoException("Bit Address less than Zero");
    // A bit already set leaves the value unchanged and skips building 2^n.
    if (TestBit(n))
        return *this;
    if (FSign > 0 && n < GetBitLength() - 1)
        return FlipExistingBit(n);
    return Or(One().ShiftLeft(n));
}

TBigInteger TBigInteger::ClearBit(std::int32_t n) const {
    if (n < 0)
        throw EArithmeticCryptoException("Bit Address less than Zero");
    if (!TestBit(n))
        return *this;
    if (FSign > 0 && n < GetBitLength() - 1)
        return FlipExistingBit(n);
    return AndNot(One().ShiftLeft(n));
}

// --- Addition and subtraction -----------------------------------------------

TBigInteger TBigInteger::AddMagnitudes(const TMagnitude& magToAdd) const {
    // Adds the two magnitudes and keeps the receiver's sign; callers pick it when that sign is
    // right for the sum.
    const bool receiverIsBig = FMagnitude.size() >= magToAdd.size();
    const TMagnitude& big = receiverIsBig ? FMagnitude : magToAdd;
    const TMagnitude& small = receiverIsBig ? magToAdd : FMagnitude;
    // One word more, in front, so that a carry out of the top word has room.
    TMagnitude sum(big.size() + 1);
    std::copy_n(big.data(), big.size(), sum.data() + 1);
    std::size_t i = sum.size(), j = small.size();
    std::uint64_t acc = 0;
    // small is added from its last word up into the copy of big, and the carry then runs on into
    // higher words until it dies out; example {0xFFFFFFFF} + {1} fills the spare word and gives
    // {1, 0}, while an unused spare zero word is stripped by the final check.
    while (j > 0) {
        --i;
        acc += std::uint64_t(sum[i]) + small[--j];
        sum[i] = TWord(acc);
        acc >>= 32;
    }
    while (acc != 0) {
        --i;
        acc += sum[i];
        sum[i] = TWord(acc);
        acc >>= 32;
    }
    return TBigInteger(FSign, std::move(sum), true);
}

TBigInteger TBigInteger::Add(const TBigInteger& value) const {
    if (FSign == 0)
        return value;
    if (FSign == value.FSign)
        return AddMagnitudes(value.FMagnitude);
    if (value.FSign == 0)
        return *this;
    // Mixed signs become a subtraction: x + (-y) = x - y and (-x) + y = y - x.
    if (value.FSign < 0)
        return Subtract(value.Negate());
    return value.Subtract(Negate());
}

TBigInteger TBigInteger::Subtract(const TBigInteger& n) const {
    if (n.FSign == 0)
        return *this;
    if (FSign == 0)
        return n.Negate();
    if (FSign != n.FSign)
        return Add(n.Negate());
    // c compares the magnitudes, and the result sign is the receiver's, flipped when the
    // argument's magnitude is larger; example 3 - 5: c = -1, 5 - 3 = 2, sign -1, giving -2, and -3
    // - (-5) has sign -1·-1 = 1, giving 2.
    const int c = CompareSkippingZeros(FMagnitude, n.FMagnitude);
    if (c == 0)
        return Zero();
    const TMagnitude& bigger = c < 0 ? n.FMagnitude : FMagnitude;
    const TMagnitude& smaller = c < 0 ? FMagnitude : n.FMagnitude;
    TMagnitude difference = bigger;
    SubtractInPlace(difference.data(), difference.size(), smaller.data(), smaller.size());
    return TBigInteger(FSign * c, std::move(difference), true);
}

// --- Multiplication -----------------------------------------------------------

namespace {

bool IsPositivePowerOfTwo(const TBigInteger& x) {
    // One set bit and a positive sign; this turns products, quotients and remainders by 2^k into
    // shifts and masks.
    return x.GetSignValue() > 0 && x.GetBitCount() == 1;
}

} // namespace

TBigInteger TBigInteger::Multiply(const TBigInteger& val) const {
    // Equal operands go to Square, which forms each cross product only once.
    if (Equals(val))
        return Square();
    // Signs are -1, 0 or 1, and their bitwise AND is 0 only when one of them is 0.
    if ((FSign & val.FSign) == 0)
        return Zero();
    // A positive factor 2^k becomes a shift by k, which keeps the other operand's sign.
    if (IsPositivePowerOfTwo(val))
        return ShiftLeft(val.GetBitLength() - 1);
    if (IsPositivePowerOfTwo(*this))
        return val.ShiftLeft(GetBitLength() - 1);
    // The product fits the sum of the word counts; a leading zero word, if any, is stripped.
    TMagnitude product(FMagnitude.size() + val.FMagnitude.size());
    MultiplyMagnitudes(product.data(), product.size(), FMagnitude.data(), FMagnitude.size(),
                       val.FMagnitude.data(), val.FMagnitude.size());
    return TBigInteger(FSign == val.FSign ? 1 : -1, std::move(product), true);
}

TBigInteger TBigInteger::Square() const {
    if (FSign == 0)
        return Zero();
    if (IsPositivePowerOfTwo(*this))
        return ShiftLeft(GetBitLength() - 1);
    const std::size_t n = FMagnitude.size();
    // A top word below 2^16 keeps the square under 2^(32(2n - 1)), so 2n - 1 words suffice; since
    // the top word of x is at least 1, either size leaves a non-zero top word and the magnitude
    // needs no check.
    TMagnitude square(FMagnitude[0] >> 16 == 0 ? 2 * n - 1 : 2 * n);
    SquareMagnitude(square.data(), square.size(), FMagnitude.data(), n);
    // The square is positive whatever the sign of x.
    return TBigInteger(1, std::move(square), false);
}

// --- Division -----------------------------------------------------------------

namespace {

void CheckDivisor(const TBigInteger& divisor) {
    if (divisor.GetSignValue() == 0)
        throw EArithmeticCryptoException("Division by Zero Error");
}

} // namespace

TBigInteger TBigInteger::LowBits(std::int32_t k) const {
    // The low k bits of the magnitude with the sign kept; k below 1 gives zero.
    if (k < 1)
        return TBigInteger(FSign, TMagnitude(), false);
    const std::size_t w = std::min<std::size_t>((std::size_t(k) + 31) / 32, FMagnitude.size());
    TMagnitude low(FMagnitude.data() + FMagnitude.size() - w, w);
    // Example k = 4 on {0x12345678}: one word, mask 0xFFFFFFFF >> 28 = 0xF, leaving 8; leading
    // zero words left by the mask are stripped.
    if (32 * w > std::size_t(k))
        low[0] &= 0xFFFFFFFFu >> (32 * w - std::size_t(k));
    return TBigInteger(FSign, std::move(low), true);
}

TBigInteger TBigInteger::Divide(const TBigInteger& val) const {
    // The quotient is truncated toward zero and carries the product of the signs.
    CheckDivisor(val);
    if (FSign == 0)
        return Zero();
    if (IsPositivePowerOfTwo(val)) {
        // Shifting the absolute value keeps the truncation: -7 / 2 gives -(7 >> 1) = -3.
        const TBigInteger quotient = Abs().ShiftRight(val.GetBitLength() - 1);
        return val.FSign == FSign ? quotient : quotient.Negate();
    }
    TMagnitude remainder = FMagnitude;
    // The quotient array has the dividend's length; its leading zero words are stripped at the
    // end.
    TMagnitude quotient(remainder.size());
    DivideInPlace(remainder.data(), remainder.size(), val.FMagnitude.data(), val.FMagnitude.size(),
                  quotient.data());
    return TBigInteger(FSign * val.FSign, std::move(quotient), true);
}

TBigInteger::TWord TBigInteger::RemainderInt32(TWord m) const {
    std::uint64_t acc = 0;
    // Horner's rule modulo m: acc stays below m, so shifting it up a word and adding the next word
    // fits 64 bits; example {1, 5} mod 3: 1, then (2^32 + 5) mod 3 = 0.
    for (TWord w : FMagnitude)
        acc = ((acc << 32) | w) % m;
    return TWord(acc);
}

TBigInteger TBigInteger::Remainder(const TBigInteger& n) const {
    CheckDivisor(n);
    if (FSign == 0)
        return Zero();
    // A single-word divisor below 2^31 takes the quick path; the result keeps the dividend's sign,
    // so -7 rem 3 gives -1.
    if (n.FMagnitude.size() == 1 && std::int32_t(n.FMagnitude[0]) > 0) {
        if (n.FMagnitude[0] == 1)
            return Zero();
        const TWord r = RemainderInt32(n.FMagnitude[0]);
        return r == 0 ? Zero() : TBigInteger(FSign, TMagnitude{r}, false);
    }
    // A smaller dividend is its own remainder.
    if (CompareSkippingZeros(FMagnitude, n.FMagnitude) < 0)
        return *this;
    if (IsPositivePowerOfTwo(n))
        return LowBits(n.GetBitLength() - 1);
    TMagnitude remainder = FMagnitude;
    // With no quotient array only the remainder is formed, left in the copy with leading zero
    // words that the final check strips.
    DivideInPlace(remainder.data(), remainder.size(), n.FMagnitude.data(), n.FMagnitude.size(), nullptr);
    return TBigInteger(FSign, std::move(remainder), true);
}

std::array<TBigInteger, 2> TBigInteger::DivideAndRemainder(const TBigInteger& val) const {
    CheckDivisor(val);
    if (FSign == 0)
        return {Zero(), Zero()};
    if (IsPositivePowerOfTwo(val)) {
        const std::int32_t e = val.GetBitLength() - 1;
        const TBigInteger quotient = Abs().ShiftRight(e);
        // The remainder is the low e bits with the dividend's sign, matching the truncated
        // quotient.
        return {val.FSign == FSign ? quotient : quotient.Negate(), LowBits(e)};
    }
    TMagnitude remainder = FMagnitude;
    TMagnitude quotient(remainder.size());
    DivideInPlace(remainder.data(), remainder.size(), val.FMagnitude.data(), val.FMagnitude.size(),
                  quotient.data());
    return {TBigInteger(FSign * val.FSign, std::move(quotient), true),
            TBigInteger(FSign, std::move(remainder), true)};
}

TBigInteger TBigInteger::Mod(const TBigInteger& m) const {
    if (m.FSign < 1)
        throw EArithmeticCryptoException("Modulus must be Positive");
    TBigInteger r = Remainder(m);
    // Remainder carries the dividend's sign, and adding m once moves a negative one into [0, m):
    // -7 mod 3 gives -1 + 3 = 2.
    return r.FSign < 0 ? r.Add(m) : r;
}

// --- Shifts -------------------------------------------------------------------

TBigInteger TBigInteger::ShiftLeft(std::int32_t n) const {
    if (FSign == 0 || FMagnitude.empty())
        return Zero();
    if (n == 0)
        return *this;
    if (n < 0) {
        // -(-2^31) does not fit: a right shift that far leaves 0 (or -1) anyway.
        if (n == INT32_MIN)
            return FSign < 0 ? One().Negate() : Zero();
        return ShiftRight(-n);
    }
    TBigInteger result(FSign, ShiftLeftMagnitude(FMagnitude, n), true);
    // Cached counts carry over: a positive value keeps its set bits, a negative one gains n zero
    // bits that each differ from the sign, and a known bit length grows by n.
    result.FnBits = GetBitCount() + (FSign < 0 ? n : 0);
    if (FnBitLength != -1)
        result.FnBitLength = FnBitLength + n;
    return result;
}

TBigInteger TBigInteger::ShiftRight(std::int32_t n) const {
    if (n == 0)
        return *this;
    if (n < 0) {
        if (n == INT32_MIN)
            throw EArithmeticCryptoException("Result too Large");
        return ShiftLeft(-n);
    }
    // Shifting out every significant bit leaves 0, or -1 for a negative value.
    if (n >= GetBitLength())
        return FSign < 0 ? One().Negate() : Zero();
    const std::size_t magLen = FMagnitude.size();
    // magBits is the exact bit length of the magnitude; the result gets magBits - n bits rounded
    // up to words, so its top word is non-zero; example {1, 0} by 1: 33 bits, one word, 0 | 1 <<
    // 31 = 0x80000000.
    const std::int64_t magBits = std::int64_t(32 * (magLen - 1)) + BitLen(FMagnitude[0]);
    TMagnitude result(std::size_t((magBits - n + 31) / 32));
    const std::size_t numInts = std::size_t(n) / 32;
    const unsigned numBits = unsigned(n % 32);
    // A whole-word shift keeps the leading result.size() words and drops the rest.
    if (numBits == 0) {
        std::copy_n(FMagnitude.data(), result.size(), result.data());
    } else {
        // Both arrays are walked from the back; each result word takes a source word shifted down
        // and the low numBits of the word before it, starting numInts words from the end.
        std::ptrdiff_t magPos = std::ptrdiff_t(magLen - 1 - numInts);
        for (std::size_t i = result.size(); i-- > 0;) {
            result[i] = FMagnitude[std::size_t(magPos)] >> numBits;
            if (--magPos >= 0)
                result[i] |= FMagnitude[std::size_t(magPos)] << (32 - numBits);
        }
    }
    return TBigInteger(FSign, std::move(result), false);
}

// --- Bitwise operations -------------------------------------------------------

namespace {

enum TBitOp { OpAnd, OpOr, OpXor };

} // namespace

// Bitwise on infinite two's complement forms: a negative operand enters as the
// complement of |x| - 1, and a negative result leaves the same way.
TBigInteger TBigInteger::Bitwise(const TBigInteger& value, int op) const {
    // Adding one to a negative operand gives magnitude |x| - 1, whose complement is its two's
    // complement form; example -1 AND 5: -1 enters as the empty magnitude, its word inverts to all
    // ones, and the AND leaves 5.
    const TMagnitude aMag = FSign > 0 ? FMagnitude : Add(One()).FMagnitude;
    const TMagnitude bMag = value.FSign > 0 ? value.FMagnitude : value.Add(One()).FMagnitude;
    const bool aNeg = FSign < 0, bNeg = value.FSign < 0;
    // The result is negative when its infinite sign bit is set: both operands for AND, either for
    // OR, exactly one for XOR.
    const bool resultNeg = op == OpAnd ? (aNeg && bNeg) : op == OpOr ? (aNeg || bNeg) : (aNeg != bNeg);
    TMagnitude result(std::max(aMag.size(), bMag.size()));
    for (std::size_t k = 0; k < result.size(); ++k) {
        // Words beyond an operand's length read as 0 and, once inverted for a negative, as all
        // ones, which is the sign extension.
        TWord a = k < aMag.size() ? aMag[aMag.size() - 1 - k] : 0;
        TWord b = k < bMag.size() ? bMag[bMag.size() - 1 - k] : 0;
        if (aNeg)
            a = ~a;
        if (bNeg)
            b = ~b;
        TWord r = op == OpAnd ? (a & b) : op == OpOr ? (a | b) : (a ^ b);
        // A negative result is stored inverted, as |result| - 1, and Not then gives -(|result| -
        // 1) - 1, the result itself.
        result[result.size() - 1 - k] = resultNeg ? ~r : r;
    }
    TBigInteger built(1, std::move(result), true);
    return resultNeg ? built.Not() : built;
}

TBigInteger TBigInteger::And(const TBigInteger& value) const {
    if (FSign == 0 || value.FSign == 0)
        return Zero();
    return Bitwise(value, OpAnd);
}

TBigInteger TBigInteger::Or(const TBigInteger& value) const {
    if (FSign == 0)
        return value;
    if (value.FSign == 0)
        return *this;
    return Bitwise(value, OpOr);
}

TBigInteger TBigInteger::Xor(const TBigInteger& value) const {
    if (FSign == 0)
        return value;
    if (value.FSign == 0)
        return *this;
    return Bitwise(value, OpXor);
}

TBigInteger TBigInteger::AndNot(const TBigInteger& val) const {
    // NOT val, which is -(val + 1), has exactly the bits of val inverted, so this clears in x
    // every bit set in val.
    return And(val.Not());
}

// --- Other operations ---------------------------------------------------------

TBigInteger TBigInteger::Min(const TBigInteger& value) const {
    // Equal values return the argument.
    return CompareTo(value) == -1 ? *this : value;
}

TBigInteger TBigInteger::Max(const TBigInteger& value) const {
    return CompareTo(value) == 1 ? *this : value;
}

TBigInteger TBigInteger::Pow(std::int32_t exp) const {
    if (exp < 0)
        throw EArithmeticCryptoException("Negative Exponent");
    if (exp == 0)
        return One();
    // Zero to a positive power is zero.
    if (FSign == 0)
        return *this;
    if (IsPositivePowerOfTwo(*this)) {
        // (2^k)^exp is 2^(k·exp), a single shift; the exponent is formed in 64 bits and checked
        // against the 32-bit shift range.
        const std::int64_t p = std::int64_t(exp) * (GetBitLength() - 1);
        if (p > INT32_MAX)
            throw EArithmeticCryptoException("Result too Large");
        return One().ShiftLeft(std::int32_t(p));
    }
    // Square-and-multiply from the low exponent bit: y takes in z for each set bit while z
    // squares; example exp 5 (101): y = x, z = x^2, z = x^4, then y = x·x^4.
    TBigInteger y = One(), z = *this;
    for (;;) {
        if (exp & 1)
            y = y.Multiply(z);
        exp >>= 1;
        if (exp == 0)
            return y;
        z = z.Multiply(z);
    }
}

TBigInteger TBigInteger::Gcd(const TBigInteger& value) const {
    if (value.FSign == 0)
        return Abs();
    if (FSign == 0)
        return value.Abs();
    // Euclid's algorithm: each round replaces (r, u) by (u, r mod u) until u is zero; example 12
    // and 18: (18, 12), (12, 6), (6, 0), giving 6.
    TBigInteger r = *this, u = value;
    while (u.FSign != 0) {
        TBigInteger next = r.Mod(u);
        r = std::move(u);
        u = std::move(next);
    }
    return r;
}

// --- Exponent windows -----------------------------------------------------------

std::int32_t TBigInteger::PackWindowEntry(std::uint32_t mult, std::int32_t zeroes) {
    assert(mult != 0);
    // Trailing zeros of mult move into the zero count, so the packed mult is odd; example mult 12
    // with 3 zeroes becomes mult 3 with 5, packed as 3 | 5 << 8 = 0x503.
    while ((mult & 1) == 0) {
        mult >>= 1;
        ++zeroes;
    }
    return std::int32_t(mult | (std::uint32_t(zeroes) << 8));
}

std::vector<std::int32_t> TBigInteger::GetWindowList(const TMagnitude& mag, std::int32_t extraBits) {
    TWord v = mag[0];
    const std::int32_t leadBits = BitLen(v);
    const std::size_t resultSize =
        ((mag.size() - 1) * 32 + std::size_t(leadBits)) / std::size_t(1 + extraBits) + 2;
    std::vector<std::int32_t> result;
    result.reserve(resultSize);
    // bitPos 33 - leadBits skips the leading zeros and the top set bit, which mult already stands
    // for; v keeps the next bit to read at bit 31.
    std::int32_t bitPos = 33 - leadBits;
    v = bitPos >= 32 ? 0 : v << bitPos;
    std::uint32_t mult = 1;
    const std::uint32_t multLimit = 1u << extraBits;
    std::int32_t zeroes = 0;
    std::size_t i = 0;
    // Example 11 (1011) with extraBits 1: after the top bit, 0 makes mult 2; the next 1 closes
    // that window as 0x101 (mult 1, one zero), and the last 1 makes mult 3, so the list is 0x101,
    // 3, -1.
    for (;;) {
        for (; bitPos < 32; ++bitPos) {
            // mult takes in bits until it reaches 2^extraBits, a window of extraBits + 1 bits;
            // after that each zero is counted, and the next set bit closes the window and starts a
            // new one.
            if (mult < multLimit) {
                mult = (mult << 1) | (v >> 31);
            } else if ((v >> 31) != 0) {
                result.push_back(PackWindowEntry(mult, zeroes));
                mult = 1;
                zeroes = 0;
            } else {
                ++zeroes;
            }
            v <<= 1;
        }
        // After the last word the open window is flushed and -1 ends the list.
        if (++i == mag.size()) {
            result.push_back(PackWindowEntry(mult, zeroes));
            break;
        }
        v = mag[i];
        bitPos = 0;
    }
    result.push_back(-1);
    return result;
}

// --- Modular arithmetic and primality (not built yet) -----------------------------

namespace {

[[noreturn]] void NotBuiltYet(const char* operation) {
    throw ENotImplementedCryptoException(Format("%s is not built yet", operation));
}

} // namespace

TBigInteger TBigInteger::ModPow(const TBigInteger&, const TBigInteger&) const {
    NotBuiltYet("ModPow");
}
TBigInteger TBigInteger::ModInverse(const TBigInteger&) const {
    NotBuiltYet("ModInverse");
}
bool TBigInteger::IsProbablePrime(std::int32_t certainty) const {
    return IsProbablePrime(certainty, false);
}
bool TBigInteger::IsProbablePrime(std::int32_t, bool) const {
    NotBuiltYet("IsProbablePrime");
}
bool TBigInteger::RabinMillerTest(std::int32_t certainty, IRandom& random) const {
    return RabinMillerTest(certainty, random, false);
}
bool TBigInteger::RabinMillerTest(std::int32_t, IRandom&, bool) const {
    NotBuiltYet("RabinMillerTest");
}
TBigInteger TBigInteger::NextProbablePrime() const {
    NotBuiltYet("NextProbablePrime");
}

// --- Text ---------------------------------------------------------------------------

namespace {

struct TRadixPlan {
    // pieceDigits is how many characters one step converts; hexDigits lets DigitValue accept a to
    // f.
    std::size_t pieceDigits;
    bool hexDigits;
};

int DigitValue(char c, bool hex) {
    // Decimal digits are accepted for every base, so a digit too large for base 2 or 8 is rejected
    // later by ParseString; -1 marks any other character.
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hex && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

[[noreturn]] void ThrowNotAnInteger(const std::string& piece, bool hex) {
    throw EConvertError(Format("'%s' is not a valid integer value", (hex ? "$" : "") + piece));
}

// A piece of digits as an unsigned 64-bit number; only digits are accepted
// (no sign, blank or prefix).
std::uint64_t ConvertPiece(const std::string& piece, bool hex) {
    std::uint64_t value = 0;
    for (char c : piece) {
        const int digit = DigitValue(c, hex);
        if (digit < 0)
            ThrowNotAnInteger(piece, hex);
        // ParseString passes at most 19 decimal or 16 hex digits, so the value fits 64 bits.
        value = value * (hex ? 16 : 10) + std::uint64_t(digit);
    }
    return value;
}

} // namespace

void TBigInteger::ParseString(const std::string& str, std::int32_t radix) {
    if (str.empty())
        throw EFormatCryptoException("Zero length BigInteger");
    TRadixPlan plan;
    // Bases 2 and 8 take one digit a step; base 10 takes 19, the most whose value stays below
    // 10^19 and fits 64 bits; base 16 takes 16, exactly 64 bits.
    switch (radix) {
    case 2:
        plan = {1, false};
        break;
    case 8:
        plan = {1, false};
        break;
    case 10:
        plan = {19, false};
        break;
    case 16:
        plan = {16, true};
        break;
    default:
        throw EFormatCryptoException("Only bases 2, 8, 10, or 16 allowed");
    }
    std::int32_t sign = 1;
    std::size_t index = 0;
    // Only a leading '-' counts as a sign; '+' or a blank reaches ConvertPiece and throws
    // EConvertError.
    if (str[0] == '-') {
        if (str.size() == 1)
            throw EFormatCryptoException("Zero length BigInteger");
        sign = -1;
        index = 1;
    }
    // Leading zeros are skipped one character at a time; a non-digit stops here with
    // EConvertError.
    for (; index < str.size(); ++index) {
        const std::string digit(1, str[index]);
        if (ConvertPiece(digit, plan.hexDigits) != 0)
            break;
    }
    FIsInitialized = true;
    if (index >= str.size())
        return; // only zeros: zero whatever the sign said

    TBigInteger b = Zero();
    const TBigInteger radix10E = CreateFromUInt64(10000000000000000000ULL); // a whole piece of 19 digits
    // Each whole piece scales what is built by one piece width, one bit, three bits, 64 bits or
    // 10^19, and then adds the piece.
    for (; index + plan.pieceDigits <= str.size(); index += plan.pieceDigits) {
        const std::string piece = str.substr(index, plan.pieceDigits);
        const std::uint64_t value = ConvertPiece(piece, plan.hexDigits);
        switch (radix) {
        case 2:
            if (value >= 2)
                throw EFormatCryptoException(Format("Bad Character in radix 2 string: %s", piece));
            b = b.ShiftLeft(1);
            break;
        case 8:
            if (value >= 8)
                throw EFormatCryptoException(Format("Bad Character in radix 8 string: %s", piece));
            b = b.ShiftLeft(3);
            break;
        case 16:
            b = b.ShiftLeft(64);
            break;
        default:
            b = b.Multiply(radix10E);
            break;
        }
        b = b.Add(CreateFromUInt64(value));
    }
    // A shorter tail is left only in bases 10 and 16 and is scaled by its own length; example 23
    // decimal digits: one 19-digit piece, then b·10^4 plus the 4-digit tail.
    if (index < str.size()) {
        const std::string tail = str.substr(index);
        const TBigInteger t = CreateFromUInt64(ConvertPiece(tail, plan.hexDigits));
        if (b.FSign == 0)
            b = t;
        else if (radix == 16)
            b = b.ShiftLeft(std::int32_t(4 * tail.size())).Add(t);
        else
            b = b.Multiply(Ten().Pow(std::int32_t(tail.size()))).Add(t);
    }
    FMagnitude = std::move(b.FMagnitude);
    // A built zero gets sign 0 even after a '-'.
    FSign = FMagnitude.empty() ? 0 : sign;
}

namespace {

std::string DigitsOf(std::uint64_t value, unsigned base) {
    // Digits come most significant first, hex in lowercase; zero gives "0".
    if (value == 0)
        return "0";
    std::string digits;
    for (; value != 0; value /= base)
        digits.insert(digits.begin(), "0123456789abcdef"[value % base]);
    return digits;
}

// The value of a non-negative integer of at most 64 bits.
std::uint64_t LowUInt64(const TBigInteger& x) {
    // Folds the words in from the top; the callers pass values of at most two words.
    std::uint64_t value = 0;
    for (TWord w : x.GetMagnitude())
        value = (value << 32) | w;
    return value;
}

std::string Padded(const std::string& digits, std::size_t width) {
    // Left-pads with zeros up to width; a longer input stays as it is.
    return std::string(width > digits.size() ? width - digits.size() : 0, '0') + digits;
}

} // namespace

std::string TBigInteger::ToString() const {
    return ToString(10);
}

std::string TBigInteger::ToString(std::int32_t radix) const {
    if (radix != 2 && radix != 8 && radix != 10 && radix != 16)
        throw EFormatCryptoException("Only bases 2, 8, 10, 16 are allowed");
    // An object not marked initialised and holding no magnitude prints as Nil.
    if (!FIsInitialized && FMagnitude.empty())
        return "Nil";
    const std::size_t first = FirstNonZero(FMagnitude.data(), 0, FMagnitude.size());
    if (FSign == 0 || first == FMagnitude.size())
        return "0";
    std::string text = FSign < 0 ? "-" : "";
    // Bases 2 and 16 split evenly at word boundaries, so each word after the first is padded to 32
    // or 8 digits; example {1, 0xAB} in hex gives "1" then "000000ab".
    if (radix == 2 || radix == 16) {
        const unsigned base = unsigned(radix);
        const std::size_t width = radix == 2 ? 32 : 8;
        text += DigitsOf(FMagnitude[first], base);
        for (std::size_t i = first + 1; i < FMagnitude.size(); ++i)
            text += Padded(DigitsOf(FMagnitude[i], base), width);
        return text;
    }
    TBigInteger u = Abs();
    std::vector<std::string> groups; // least significant first
    if (radix == 8) {
        // Octal digits do not line up with 32-bit words, so 30 bits, 10 octal digits, are peeled
        // off the low end while more than 30 bits remain; example 2^30: one group 0000000000 and 1
        // left, giving 10000000000.
        for (std::int32_t bits = u.GetBitLength(); bits > 30; bits -= 30) {
            groups.push_back(Padded(DigitsOf(u.FMagnitude.back() & 0x3FFFFFFFu, 8), 10));
            u = u.ShiftRight(30);
        }
        text += DigitsOf(LowUInt64(u), 8);
    } else {
        // Each group is the remainder by 10^18, the largest power of ten whose
        // next multiple by ten still fits a signed 64-bit number.
        const TBigInteger groupSize = ValueOf(1000000000000000000LL);
        // Values below 2^64 print straight through LowUInt64; larger ones are cut into 18-digit
        // groups first.
        if (u.GetBitLength() >= 64) {
            while (u.CompareTo(groupSize) >= 0) {
                const auto qr = u.DivideAndRemainder(groupSize);
                groups.push_back(Padded(DigitsOf(LowUInt64(qr[1]), 10), 18));
                u = qr[0];
            }
        }
        text += DigitsOf(LowUInt64(u), 10);
    }
    // Appending from the last group gathered puts the most significant digits first.
    for (auto it = groups.rbegin(); it != groups.rend(); ++it)
        text += *it;
    return text;
}

} // namespace qn
