/*
 * Implements signed arbitrary-precision integers as a sign of -1, 0 or 1 and a magnitude of 32-bit
 * words, with the most significant word first. Constructors read big-endian two's-complement or
 * sign-and-magnitude bytes through MakeMagnitude, and ToByteArrayInternal converts back the same
 * way. Bit length and bit count are cached lazily, and a stored -1 makes the getter compute and
 * keep the value. Values 0 to 16 come from a shared table that Boot builds. Random values need a
 * source from SetRandomSource before Arbitrary is called.
 */
#include "core/bigint/BigInteger.h"

#include <bit>
#include <cassert>

#include "core/bigint/BigIntegerInternal.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "platform/Wipe.h"

namespace qn {

using namespace bigint;

namespace {

// Rejects any range that does not lie inside bytes. The 64-bit sum keeps offset + length from
// overflowing int32.
void CheckStretch(const TBytes& bytes, std::int32_t offset, std::int32_t length) {
    if (offset < 0 || length < 0 || std::int64_t(offset) + length > std::int64_t(bytes.size()))
        throw EArgumentOutOfRangeCryptoException(Format(
            "Offset %d and length %d lie outside the byte array of %u bytes", offset, length, bytes.size()));
}

} // namespace

// Skips leading zero bytes and packs the rest four to a word, with the first word taking the n % 4
// leftover bytes. For example, 00 01 02 03 04 05 gives n = 5 and the words 0x00000001, 0x02030405.
// All-zero or empty input gives an empty magnitude.
TMagnitude bigint::MakeMagnitude(const std::uint8_t* bytes, std::size_t length, bool secret) {
    std::size_t first = 0;
    while (first < length && bytes[first] == 0)
        ++first;
    const std::size_t n = length - first;
    TMagnitude mag((n + 3) / 4);
    if (secret)
        mag.MarkSecret();
    std::size_t word = 0;
    TWord v = 0;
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

// --- Class values -----------------------------------------------------------

namespace {

// The source is a function-local static, so the slot exists on first use whatever order the files'
// statics are initialized in.
IRandomPtr& RandomSourceSlot() {
    static IRandomPtr source;
    return source;
}

} // namespace

// Splits value into two 32-bit words. A non-zero high word gives a two-word magnitude.
TBigInteger TBigInteger::CreateFromUInt64(std::uint64_t value) {
    const TWord high = TWord(value >> 32), low = TWord(value);
    if (high != 0)
        return TBigInteger(1, TMagnitude{high, low}, false);
    // Zero comes from the shared table, which has sign 0 and an empty magnitude.
    if (low == 0)
        return SmallConstants()[0];
    TBigInteger result(1, TMagnitude{low}, false);
    // low & (0 - low) isolates the lowest set bit. Equality means low is a power of two, so its
    // bit count of 1 is cached at once. For example, 8 & -8 = 8.
    if ((low & (0u - low)) == low)
        result.FnBits = 1;
    return result;
}

const std::array<TBigInteger, 17>& TBigInteger::SmallConstants() {
    // The table is built once, by a lambda that is called immediately. Entries 1 to 16 come from
    // CreateFromUInt64, which reads the table only for zero, so filling the table never reads the
    // table that is being built.
    static const std::array<TBigInteger, 17> constants = [] {
        std::array<TBigInteger, 17> values;
        values[0] = TBigInteger(0, TMagnitude(), false);
        values[0].FnBits = 0;
        values[0].FnBitLength = 0;
        for (std::uint64_t i = 1; i < values.size(); ++i)
            values[i] = CreateFromUInt64(i);
        return values;
    }();
    return constants;
}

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

// Replaces the process-wide source. Passing null makes later GetRandomSource calls throw.
void TBigInteger::SetRandomSource(IRandomPtr source) {
    RandomSourceSlot() = std::move(source);
}

IRandomPtr TBigInteger::GetRandomSource() {
    // Copying the shared pointer keeps the source alive for the caller even if SetRandomSource
    // replaces it afterwards.
    IRandomPtr source = RandomSourceSlot();
    if (!source)
        throw EInvalidOperationCryptoException("No random source is set for big integers");
    return source;
}

void TBigInteger::Boot() {
    // Calling SmallConstants here builds the constant table at boot rather than at first use.
    SmallConstants();
    GetPrimeLists();
}

void TBigInteger::Finalize() {
    // Only the random source is released; the constant table stays.
    RandomSourceSlot().reset();
}

// --- Construction -----------------------------------------------------------

TBigInteger::TBigInteger(std::int32_t sign, TMagnitude mag, bool checkMag) : FIsInitialized(true) {
    // With checkMag, leading zero words are stripped. An all-zero magnitude stores no words and
    // caches a bit length and bit count of 0.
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
    Fmagnitude = std::move(mag);
    // A sign is kept only with a non-empty magnitude, so an empty magnitude gets sign 0 here.
    Fsign = Fmagnitude.empty() ? 0 : sign;
}

// The words are treated as a non-negative value, and leading zero words are stripped.
TBigInteger TBigInteger::FromMagnitude(TMagnitude magnitude) {
    return TBigInteger(1, std::move(magnitude), true);
}

TBigInteger TBigInteger::CreateValueOf(std::int64_t value) {
    if (value >= 0)
        return CreateFromUInt64(std::uint64_t(value));
    // -INT64_MIN would overflow, so it is built as NOT(INT64_MAX), which is -(INT64_MAX + 1).
    if (value == INT64_MIN)
        return CreateValueOf(INT64_MAX).Not();
    return CreateValueOf(-value).Negate();
}

TBigInteger TBigInteger::ValueOf(std::int64_t value) {
    // Values 0 to 16 are copies of the table entries, including their cached counts.
    if (value >= 0 && value < std::int64_t(SmallConstants().size()))
        return SmallConstants()[std::size_t(value)];
    return CreateValueOf(value);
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
    // Length 0 is rejected as a format error before the range is checked.
    if (length == 0)
        throw EFormatCryptoException("Zero length BigInteger");
    CheckStretch(bytes, offset, length);
    const std::uint8_t* stretch = bytes.data() + offset;
    FIsInitialized = true;
    // A clear top bit means a non-negative value, and the bytes are its magnitude as they stand.
    if (std::int8_t(stretch[0]) >= 0) {
        Fmagnitude = MakeMagnitude(stretch, std::size_t(length));
        Fsign = Fmagnitude.empty() ? 0 : 1;
        return;
    }
    Fsign = -1;
    std::size_t first = 0;
    // Leading 0xFF bytes are sign extension and are skipped before negating. If every byte is
    // 0xFF, the value is -1.
    while (first < std::size_t(length) && stretch[first] == 0xFF)
        ++first;
    if (first == std::size_t(length)) {
        Fmagnitude = One().Fmagnitude;
        return;
    }
    // |x| = NOT(bytes) + 1 over the bytes after the leading 0xFF run.
    TBytes inverse(std::size_t(length) - first);
    for (std::size_t i = 0; i < inverse.size(); ++i)
        inverse[i] = std::uint8_t(~stretch[first + i]);
    std::size_t i = inverse.size();
    // Adding one turns trailing 0xFF bytes into 0 and carries into the next byte up. For example,
    // FF 80 skips the FF, inverts to 7F, and adds one to give 80: magnitude 128, value -128.
    while (i > 0 && inverse[i - 1] == 0xFF)
        inverse[--i] = 0;
    if (i > 0)
        ++inverse[i - 1];
    else
        inverse.insert(inverse.begin(), 1); // the carry passed the first byte: -(256^n)
    Fmagnitude = MakeMagnitude(inverse.data(), inverse.size());
}

void TBigInteger::InitFromSignAndBytes(std::int32_t sign, const TBytes& bytes, std::int32_t offset,
                                       std::int32_t length) {
    // Only -1, 0 and 1 are accepted. With sign 0, the range is still checked but the bytes are
    // ignored.
    if (sign < -1 || sign > 1)
        throw EFormatCryptoException("Invalid Sign Value");
    CheckStretch(bytes, offset, length);
    FIsInitialized = true;
    if (sign == 0)
        return;
    Fmagnitude = MakeMagnitude(bytes.data() + offset, std::size_t(length));
    // A non-zero sign with all-zero bytes still gives zero, with sign 0.
    Fsign = Fmagnitude.empty() ? 0 : sign;
}

TBigInteger::TBigInteger(std::int32_t sizeInBits, IRandom& random) {
    if (sizeInBits < 0)
        throw EArgumentCryptoException("sizeInBits must be non-negative");
    FIsInitialized = true;
    if (sizeInBits == 0)
        return;
    // The bit count is rounded up to whole bytes; for example, 12 bits take 2 bytes.
    const std::size_t nBytes = (std::size_t(sizeInBits) + 7) / 8;
    TBytes bytes(nBytes);
    random.NextBytes(bytes);
    // A source that resizes the buffer is rejected, and whatever it wrote is wiped before the
    // exception is thrown.
    if (bytes.size() != nBytes) {
        Wipe(bytes);
        throw EInvalidOperationCryptoException("The random source changed the length of its buffer");
    }
    // Clears the 8 * nBytes - sizeInBits surplus high bits of the first byte. For 12 bits that is
    // 16 - 12 = 4 bits, giving the mask 0x0F, so the result is below 2^12.
    bytes[0] &= std::uint8_t(0xFF >> (8 * nBytes - std::size_t(sizeInBits)));
    // The magnitude is marked secret, and the local buffer is wiped once it has been copied.
    Fmagnitude = MakeMagnitude(bytes.data(), nBytes, true);
    Fsign = Fmagnitude.empty() ? 0 : 1;
    Wipe(bytes);
}

TBigInteger TBigInteger::Arbitrary(std::int32_t sizeInBits) {
    // Throws through GetRandomSource when no source is set.
    return TBigInteger(sizeInBits, *GetRandomSource());
}

// --- Comparison, hashing, bit queries ---------------------------------------

std::int32_t TBigInteger::CompareTo(const TBigInteger& value) const {
    // Differing signs decide at once. Equal non-zero signs compare magnitudes, with the result
    // flipped for negatives, so -5 < -3.
    if (Fsign != value.Fsign)
        return Fsign < value.Fsign ? -1 : 1;
    if (Fsign == 0)
        return 0;
    return Fsign * CompareMagnitudes(0, Fmagnitude.data(), Fmagnitude.size(), 0, value.Fmagnitude.data(),
                                     value.Fmagnitude.size());
}

bool TBigInteger::IsEqualMagnitude(const TBigInteger& x) const {
    return Fmagnitude == x.Fmagnitude;
}

bool TBigInteger::Equals(const TBigInteger& other) const {
    return Fsign == other.Fsign && IsEqualMagnitude(other);
}

// Mixes the word count with the first and last words. For negatives it takes the complement, and
// since ~h never equals h, x and -x hash differently.
std::int32_t TBigInteger::GetHashCode() const {
    const std::size_t n = Fmagnitude.size();
    TWord h = TWord(n);
    if (n > 0)
        h ^= Fmagnitude[0];
    if (n > 1)
        h ^= Fmagnitude[n - 1];
    return std::int32_t(Fsign < 0 ? ~h : h);
}

// Finds the highest non-zero byte and adds its position to the table entry for that byte. For
// example, 0x00012345 gives 16 plus the entry for 0x01.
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
    // Counts from the first non-zero word at or after indx: 32 bits for each word below it, plus
    // that word's own length.
    indx = FirstNonZero(mag.data(), indx, mag.size());
    if (indx == mag.size())
        return 0;
    std::int32_t bitLength = std::int32_t(32 * (mag.size() - indx - 1)) + BitLen(mag[indx]);
    // For example, -8 has the magnitude bit length 4, so the result is 4 - 1 = 3.
    if (sign < 0 && std::has_single_bit(mag[indx]) &&
        FirstNonZero(mag.data(), indx + 1, mag.size()) == mag.size())
        --bitLength; // -(2^k) needs one bit less than 2^k
    return bitLength;
}

std::int32_t TBigInteger::GetBitLength() const {
    if (FnBitLength == -1)
        FnBitLength = Fsign == 0 ? 0 : CalcBitLength(Fsign, 0, Fmagnitude);
    return FnBitLength;
}

std::int32_t TBigInteger::GetBitCount() const {
    if (FnBits == -1) {
        if (Fsign < 0) {
            // For negatives, the count is of the bits that differ from the sign, taken as the set
            // bits of NOT x = -x - 1. For example, -8 has NOT 7, so the count is 3.
            FnBits = Not().GetBitCount();
        } else {
            std::int32_t sum = 0;
            for (TWord w : Fmagnitude)
                sum += BitCnt(w);
            FnBits = sum;
        }
    }
    return FnBits;
}

std::int32_t TBigInteger::GetLowestSetBitMaskFirst(TWord firstWordMask) const {
    // Scans words from the least significant, which is the last, toward the front, and the mask
    // applies only to the first word examined. A non-zero magnitude is required, so a set bit is
    // found before the front is passed.
    std::size_t w = Fmagnitude.size() - 1;
    TWord word = Fmagnitude[w] & firstWordMask;
    std::int32_t offset = 0;
    while (word == 0) {
        assert(w > 0);
        word = Fmagnitude[--w];
        offset += 32;
    }
    // For example, the words {0x1, 0x0} give 32 + 0 = 32.
    return offset + std::countr_zero(word);
}

std::int32_t TBigInteger::GetLowestSetBit() const {
    // Zero has no set bit, so it gives -1.
    return Fsign == 0 ? -1 : GetLowestSetBitMaskFirst(~TWord(0));
}

bool TBigInteger::TestBit(std::int32_t n) const {
    if (n < 0)
        throw EArithmeticCryptoException("Bit Position must not be Negative");
    // Negatives are read in two's complement: bit n of x is the inverse of bit n of NOT x. For
    // example, -2 has NOT 1, so bit 0 is 0 and bit 1 is 1.
    if (Fsign < 0)
        return !Not().TestBit(n);
    const std::size_t wordNum = std::size_t(n) / 32;
    // Bits above the magnitude are 0 for non-negative values.
    if (wordNum >= Fmagnitude.size())
        return false;
    return ((Fmagnitude[Fmagnitude.size() - 1 - wordNum] >> (n % 32)) & 1) != 0;
}

std::int32_t TBigInteger::GetInt32Value() const {
    if (Fsign == 0)
        return 0;
    // Gives the low 32 bits in two's complement: the last word, negated for negatives. For
    // example, -1 gives 0 - 1 = 0xFFFFFFFF, read as -1. Higher bits are dropped.
    const TWord low = Fmagnitude[Fmagnitude.size() - 1];
    return std::int32_t(Fsign < 0 ? 0u - low : low);
}

// --- Bytes out ----------------------------------------------------------------

TBytes TBigInteger::ToByteArray() const {
    return ToByteArrayInternal(false);
}

TBytes TBigInteger::ToByteArrayUnsigned() const {
    return ToByteArrayInternal(true);
}

TBytes TBigInteger::ToByteArrayInternal(bool isUnsigned) const {
    if (Fsign == 0)
        return isUnsigned ? TBytes() : TBytes{0};
    // Signed output needs one more bit for the sign. For example, 128 has bit length 8, so the
    // signed form takes 2 bytes (00 80) and the unsigned form 1 byte (80), while -128 has bit
    // length 7 and fits in 1 byte (80).
    const std::int64_t nBits = (isUnsigned && Fsign > 0) ? GetBitLength() : std::int64_t(GetBitLength()) + 1;
    TBytes bytes(std::size_t((nBits + 7) / 8));
    std::size_t bytesIndex = bytes.size();
    const std::size_t n = Fmagnitude.size();
    // Writes a word's four bytes from the end of the array toward the front, low byte first.
    auto putWord = [&](TWord w) {
        for (int k = 0; k < 4; ++k, w >>= 8)
            bytes[--bytesIndex] = std::uint8_t(w);
    };
    if (Fsign > 0) {
        for (std::size_t i = n - 1; i > 0; --i)
            putWord(Fmagnitude[i]);
        // The top word is written only up to its highest non-zero byte. Any byte left at the front
        // keeps its initial 0, which is the sign byte of the signed form.
        TWord last = Fmagnitude[0];
        for (; last > 0xFF; last >>= 8)
            bytes[--bytesIndex] = std::uint8_t(last);
        bytes[--bytesIndex] = std::uint8_t(last);
        return bytes;
    }
    // Two's complement: invert and add one, word by word from the least significant.
    bool carry = true;
    // Each word is inverted and incremented. The carry moves on only while an incremented word
    // wraps to zero.
    for (std::size_t i = n - 1; i > 0; --i) {
        TWord w = ~Fmagnitude[i];
        if (carry) {
            ++w;
            carry = w == 0;
        }
        putWord(w);
    }
    TWord last = Fmagnitude[0];
    // With a carry, the top word subtracts one before inverting, since ~(m - 1) equals ~m + 1.
    if (carry)
        --last;
    for (; last > 0xFF; last >>= 8)
        bytes[--bytesIndex] = std::uint8_t(~last);
    bytes[--bytesIndex] = std::uint8_t(~last);
    // Any byte left at the front is sign extension. For example, -129 takes 2 bytes: 7F is
    // written, then FF in front, giving FF 7F.
    if (bytesIndex > 0)
        bytes[--bytesIndex] = 0xFF;
    return bytes;
}

// --- Sign and single bits ---------------------------------------------------

TBigInteger TBigInteger::Negate() const {
    if (Fsign == 0)
        return *this;
    // The same magnitude with the opposite sign needs no normalizing.
    return TBigInteger(-Fsign, Fmagnitude, false);
}

TBigInteger TBigInteger::Abs() const {
    return Fsign < 0 ? Negate() : *this;
}

TBigInteger TBigInteger::Inc() const {
    if (Fsign == 0)
        return One();
    if (Fsign > 0)
        return AddMagnitudes(One().Fmagnitude);
    // For negatives, x + 1 = -(|x| - 1). The normalizing constructor turns -1 + 1 into zero.
    TMagnitude mag = Fmagnitude;
    SubtractInPlace(mag.data(), mag.size(), One().Fmagnitude.data(), 1);
    return TBigInteger(-1, std::move(mag), true);
}

TBigInteger TBigInteger::Not() const {
    // NOT x = -(x + 1); for example, NOT 5 = -6.
    return Inc().Negate();
}

TBigInteger TBigInteger::FlipExistingBit(std::int32_t n) const {
    TMagnitude mag = Fmagnitude;
    // Words are indexed from the end, so for example n = 33 flips bit 1 of the second-to-last
    // word. The bit must lie inside the current magnitude.
    mag[mag.size() - 1 - std::size_t(n) / 32] ^= TWord(1) << (n % 32);
    return TBigInteger(Fsign, std::move(mag), false);
}

TBigInteger TBigInteger::FlipBit(std::int32_t n) const {
    if (n < 0)
        throw EArithmeticCryptoException("Bit Address less than Zero");
    // The direct flip is used only for positive values and bits below the top bit, so the
    // magnitude keeps its length and top word. Other cases go through Xor with One shifted left by
    // n.
    if (Fsign > 0 && n < GetBitLength() - 1)
        return FlipExistingBit(n);
    return Xor(One().ShiftLeft(n));
}

TBigInteger TBigInteger::SetBit(std::int32_t n) const {
    if (n < 0)
        throw EArithmeticCryptoException("Bit Address less than Zero");
    // A bit that is already set returns the value unchanged, so the flip below always turns a 0
    // into a 1.
    if (TestBit(n))
        return *this;
    if (Fsign > 0 && n < GetBitLength() - 1)
        return FlipExistingBit(n);
    return Or(One().ShiftLeft(n));
}

TBigInteger TBigInteger::ClearBit(std::int32_t n) const {
    if (n < 0)
        throw EArithmeticCryptoException("Bit Address less than Zero");
    // A bit that is already clear returns the value unchanged, so the flip below always turns a 1
    // into a 0.
    if (!TestBit(n))
        return *this;
    if (Fsign > 0 && n < GetBitLength() - 1)
        return FlipExistingBit(n);
    return AndNot(One().ShiftLeft(n));
}

} // namespace qn
