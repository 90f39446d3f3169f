#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/bigint/Magnitude.h"
#include "core/random/IRandom.h"
#include "platform/Types.h"

namespace qn {

// An arbitrary-precision signed integer, a plain value.
//
// Invariants of every constructed value:
// - Fmagnitude holds |x| as 32-bit words, most significant first, with no
//   leading zero word; it is empty exactly for zero.
// - Fsign is -1, 0 or 1, and 0 exactly when the magnitude is empty.
// - The value never changes after construction; the caches (bit count, bit
//   length, Montgomery quote) are filled lazily on the record they are asked
//   of and are never invalidated.
// A default-constructed record is the absent value: GetIsInitialized() is false
// and ToString() gives "Nil". Equals() compares only sign and magnitude, so the
// absent value Equals zero; operator== also compares the initialized flag, so
// the absent value is not == zero.
//
// Class values (Zero(), One(), ..., the prime tables) are built on first use
// and by Boot(); the class-wide random source (used by Arbitrary and the
// primality tests) is set with SetRandomSource, and every use of it raises
// EInvalidOperationCryptoException while none is set.
//
// Every operation takes its operands by value semantics and returns a new value.
// Errors raise the cryptographic exception family with fixed messages.
//
// The class is written in one source per concept: BigInteger.cpp (class values,
// construction, comparison, bit queries, bytes), BigIntegerArithmetic.cpp (sum,
// difference, product, bitwise, powers, gcd), BigIntegerDivision.cpp (quotient,
// remainder, shifts), BigIntegerModular.cpp (ModPow, ModInverse),
// BigIntegerPrimality.cpp and BigIntegerText.cpp; BigIntegerInternal.h holds
// the word-array helpers they share.
class TBigInteger {
  public:
    using TWord = TMagnitude::TWord;

    // The absent value.
    TBigInteger() noexcept {}
    // Parses a decimal text.
    explicit TBigInteger(const std::string& value);
    // Parses a text in radix 2, 8, 10 or 16: an optional "-" and digits only.
    TBigInteger(const std::string& str, std::int32_t radix);
    // Signed big-endian two's complement bytes.
    explicit TBigInteger(const TBytes& bytes);
    TBigInteger(const TBytes& bytes, std::int32_t offset, std::int32_t length);
    // Sign (-1, 0 or 1) and big-endian magnitude bytes.
    TBigInteger(std::int32_t sign, const TBytes& bytes);
    TBigInteger(std::int32_t sign, const TBytes& bytes, std::int32_t offset, std::int32_t length);
    // Uniform in 0 .. 2^sizeInBits - 1: one NextBytes call on (sizeInBits + 7) / 8
    // bytes, none for 0 bits. Secret (see MarkSecret).
    TBigInteger(std::int32_t sizeInBits, IRandom& random);
    // A random probable prime of exactly bitLength bits. Secret.
    TBigInteger(std::int32_t bitLength, std::int32_t certainty, IRandom& random);

    static TBigInteger ValueOf(std::int64_t value);
    // The non-negative value with this magnitude (most significant word first;
    // leading zero words are dropped, all zeros give zero). For word-array
    // arithmetic that hands its result back without a detour through bytes.
    static TBigInteger FromMagnitude(TMagnitude magnitude);

    // Class values.
    static const TBigInteger& Zero();
    static const TBigInteger& One();
    static const TBigInteger& Two();
    static const TBigInteger& Three();
    static const TBigInteger& Ten();
    static TBigInteger GetZero() { return Zero(); }
    static TBigInteger GetOne() { return One(); }
    static TBigInteger GetTwo() { return Two(); }
    static TBigInteger GetThree() { return Three(); }
    // Entry i holds the value i, for i = 0 to 16.
    static const std::array<TBigInteger, 17>& SmallConstants();
    // The 208 odd primes from 3 to 1289 in 64 groups whose products stay below 2^31.
    static const std::vector<std::vector<std::int32_t>>& GetPrimeLists();
    static const std::vector<std::int32_t>& GetPrimeProducts();

    // The class-wide random source of Arbitrary and the primality tests.
    static void SetRandomSource(IRandomPtr source);
    // Raises EInvalidOperationCryptoException when no source is set.
    static IRandomPtr GetRandomSource();

    // Builds the class values (idempotent). Finalize releases the random source.
    static void Boot();
    static void Finalize();

    // A random value of sizeInBits bits from the class random source.
    static TBigInteger Arbitrary(std::int32_t sizeInBits);
    // TBigInteger(bitLength, 100, random).
    static TBigInteger ProbablePrime(std::int32_t bitLength, IRandom& random);

    // Word helpers, also used by the field arithmetic.
    static std::int32_t BitLen(TWord w);
    static std::int32_t BitCnt(TWord i);
    // Bit length of mag from index indx on, for a value of the given sign.
    static std::int32_t CalcBitLength(std::int32_t sign, std::size_t indx, const TMagnitude& mag);
    // Sliding-window list of an exponent: entries mult | (zeroes << 8), ended by -1.
    static std::vector<std::int32_t> GetWindowList(const TMagnitude& mag, std::int32_t extraBits);
    static std::int32_t PackWindowEntry(std::uint32_t mult, std::int32_t zeroes);

    // Comparison and hashing.
    std::int32_t CompareTo(const TBigInteger& value) const;
    bool Equals(const TBigInteger& other) const;
    bool IsEqualMagnitude(const TBigInteger& x) const;
    std::int32_t GetHashCode() const;
    friend bool operator==(const TBigInteger& a, const TBigInteger& b) {
        return a.FIsInitialized == b.FIsInitialized && a.Equals(b);
    }

    // Bit queries; negative values read as infinite two's complement.
    std::int32_t GetBitLength() const;
    std::int32_t GetBitCount() const;
    std::int32_t GetLowestSetBit() const;
    bool TestBit(std::int32_t n) const;
    std::int32_t GetInt32Value() const;
    std::int32_t GetSignValue() const { return Fsign; }
    bool GetIsInitialized() const { return FIsInitialized; }

    // A secret value (a private scalar) has its words wiped when this record
    // or any copy of it releases them (see TMagnitude). Random values are
    // secret from the start; copies stay secret, results of arithmetic on a
    // secret are not, so code that derives values from a key works on its
    // words instead. Marking changes no value, only how it is released.
    void MarkSecret() noexcept { Fmagnitude.MarkSecret(); }
    bool IsSecret() const noexcept { return Fmagnitude.IsSecret(); }
    const TMagnitude& GetMagnitude() const { return Fmagnitude; }

    // Conversion to bytes: ToByteArray has (GetBitLength() + 8) / 8 bytes;
    // ToByteArrayUnsigned has no sign byte (two's complement for a negative value).
    TBytes ToByteArray() const;
    TBytes ToByteArrayUnsigned() const;

    // Sign and single-bit operations.
    TBigInteger Negate() const;
    TBigInteger Abs() const;
    TBigInteger Inc() const;
    TBigInteger Not() const;
    TBigInteger FlipBit(std::int32_t n) const;
    TBigInteger SetBit(std::int32_t n) const;
    TBigInteger ClearBit(std::int32_t n) const;

    // Arithmetic.
    TBigInteger Add(const TBigInteger& value) const;
    TBigInteger Subtract(const TBigInteger& n) const;
    TBigInteger Multiply(const TBigInteger& val) const;
    TBigInteger Square() const;
    // Quotient truncated toward zero.
    TBigInteger Divide(const TBigInteger& val) const;
    // Zero or of the sign of the receiver.
    TBigInteger Remainder(const TBigInteger& n) const;
    // {quotient, remainder}.
    std::array<TBigInteger, 2> DivideAndRemainder(const TBigInteger& val) const;
    // In 0 .. m - 1; m must be positive.
    TBigInteger Mod(const TBigInteger& m) const;
    TBigInteger ShiftLeft(std::int32_t n) const;
    TBigInteger ShiftRight(std::int32_t n) const;
    TBigInteger And(const TBigInteger& value) const;
    TBigInteger Or(const TBigInteger& value) const;
    TBigInteger Xor(const TBigInteger& value) const;
    TBigInteger AndNot(const TBigInteger& val) const;
    TBigInteger Min(const TBigInteger& value) const;
    TBigInteger Max(const TBigInteger& value) const;
    TBigInteger Pow(std::int32_t exp) const;
    TBigInteger Gcd(const TBigInteger& value) const;

    // Modular arithmetic and primality.
    TBigInteger ModPow(const TBigInteger& e, const TBigInteger& m) const;
    TBigInteger ModInverse(const TBigInteger& m) const;
    bool IsProbablePrime(std::int32_t certainty) const;
    bool IsProbablePrime(std::int32_t certainty, bool randomlySelected) const;
    bool RabinMillerTest(std::int32_t certainty, IRandom& random) const;
    bool RabinMillerTest(std::int32_t certainty, IRandom& random, bool randomlySelected) const;
    TBigInteger NextProbablePrime() const;

    // The building blocks of ModPow, public so that they can be checked on
    // their own. b^e mod m for b in 0 .. m - 1 and e >= 1: Barrett reduction for
    // an even m; Montgomery multiplication for an odd m, where without convert
    // b and the result are in Montgomery form (the result is b^e R^(1-e) mod m).
    static TBigInteger ModPowBarrett(const TBigInteger& b, const TBigInteger& e, const TBigInteger& m);
    static TBigInteger ModPowMontgomery(const TBigInteger& b, const TBigInteger& e, const TBigInteger& m,
                                        bool convert);
    // Number of extra window bits for an exponent of that many bits (0 to 7).
    static std::int32_t WindowExtraBits(std::int32_t exponentBits);

    // Text: radix 2, 8, 10 or 16, lower case.
    std::string ToString() const;
    std::string ToString(std::int32_t radix) const;

  private:
    // A value from sign and magnitude; with checkMag leading zero words are
    // dropped first (and an all-zero array gives zero).
    TBigInteger(std::int32_t sign, TMagnitude mag, bool checkMag);
    static TBigInteger CreateFromUInt64(std::uint64_t value);
    static TBigInteger CreateValueOf(std::int64_t value);

    void InitFromBytes(const TBytes& bytes, std::int32_t offset, std::int32_t length);
    void InitFromSignAndBytes(std::int32_t sign, const TBytes& bytes, std::int32_t offset,
                              std::int32_t length);
    void ParseString(const std::string& str, std::int32_t radix);
    static TBigInteger ParsePowerOfTwoDigits(const std::string& str, std::size_t index, std::int32_t radix);
    static TBigInteger ParseDecimalDigits(const std::string& str, std::size_t index);
    TBytes ToByteArrayInternal(bool isUnsigned) const;
    std::int32_t GetLowestSetBitMaskFirst(TWord firstWordMask) const;

    TBigInteger AddMagnitudes(const TMagnitude& magToAdd) const;
    TBigInteger LowBits(std::int32_t k) const;
    TBigInteger Bitwise(const TBigInteger& value, int op) const;
    TBigInteger FlipExistingBit(std::int32_t n) const;
    TWord RemainderInt32(TWord m) const;
    // The receiver without its last n words / only its last n words.
    TBigInteger DivideWords(std::size_t n) const;
    TBigInteger LastNWords(std::size_t n) const;
    static TBigInteger ReduceBarrett(TBigInteger x, const TBigInteger& m, const TBigInteger& mr,
                                     const TBigInteger& yu);
    TBigInteger ModInversePow2(const TBigInteger& m) const;
    TWord MontgomeryQuote() const;
    // Trial division by the small primes, then Rabin-Miller; random null means
    // the class random source, fetched only when a witness is drawn.
    bool CheckProbablePrime(std::int32_t certainty, IRandom* random, bool randomlySelected) const;
    bool RabinMillerOnOdd(std::int32_t certainty, IRandom* random, bool randomlySelected) const;
    void MakeProbablePrime(std::int32_t bitLength, std::int32_t certainty, IRandom& random);

    TMagnitude Fmagnitude;
    std::int32_t Fsign = 0;
    mutable std::int32_t FnBits = -1;      // cached GetBitCount, -1 until computed
    mutable std::int32_t FnBitLength = -1; // cached GetBitLength, -1 until computed
    mutable std::int32_t FmQuote = 0;      // cached Montgomery quote as an odd modulus, 0 until computed
    bool FIsInitialized = false;
};

} // namespace qn
