/*
 * Checks each big-integer operation against python3's int on the same operands. MakeCases builds a
 * fixed, seeded list of cases, each with two signed operands, a shift count, a bit index and an
 * exponent. Check writes the requested column names and then one line per case to ReferenceScript,
 * which prints one result word per requested column. CheckColumn recomputes each word with
 * OurColumn and reports mismatches. A column's position in ColumnNames must equal its case label
 * in OurColumn's switch.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

#include "core/bigint/BigInteger.h"
#include "platform/Exceptions.h"
#include "tests/core/bigint/BigIntegerTestSupport.h"
#include "tests/support/Python.h"

// Every operation of the integers against python3's int over the same operands:
// the boundary values 0, +-1, +-2^k and +-(2^k - 1) for k in {31, 32, 33, 63, 64,
// 65, 255, 256} paired with each other, then random operands of both signs up
// to 2048 bits (some built from words that stress carries: 0, 1, 2^31, 2^31 - 1,
// 2^32 - 1). All cases go to python in one batch; each result column is one
// operation.

namespace qn {
namespace {

using test::HexOf;

// The total includes the 35 × 35 = 1225 boundary pairs; the remaining 8775 cases are random.
constexpr std::size_t CaseCount = 10000;

// An operand is a sign plus a big-endian magnitude, so zero is sign 0 with empty bytes.
struct TCase {
    std::int32_t xSign = 0, ySign = 0;
    TBytes xBytes, yBytes;  // big-endian magnitudes
    std::int32_t shift = 0; // shift count, may be negative
    std::int32_t bit = 0;   // bit index for the single-bit operations
    std::int32_t exponent = 0;
    TBigInteger X() const { return TBigInteger(xSign, xBytes); }
    TBigInteger Y() const { return TBigInteger(ySign, yBytes); }
};

// The operations in the order of the result columns. Python computes the
// reference with its own ints; "E" marks an operation that must raise.
const char* const ColumnNames[] = {
    "Add",
    "Subtract",
    "Multiply",
    "Square",
    "Divide",
    "Remainder",
    "DivideAndRemainder.quotient",
    "DivideAndRemainder.remainder",
    "Mod",
    "ShiftLeft",
    "ShiftRight",
    "And",
    "Or",
    "Xor",
    "AndNot",
    "Not",
    "Inc",
    "SetBit",
    "ClearBit",
    "FlipBit",
    "TestBit",
    "GetBitLength",
    "GetBitCount",
    "GetLowestSetBit",
    "ToByteArray",
    "ToByteArrayUnsigned",
    "ToString10",
    "ToString8",
    "ToString2",
    "CompareTo",
    "Gcd",
    "Pow",
    "Parse10",
    "Parse8",
    "Parse2",
    "Parse16",
};
// Used to reject a name that is not in ColumnNames; the lookup in CheckColumn yields ColumnCount
// for an unknown name.
constexpr std::size_t ColumnCount = std::size(ColumnNames);

// value() reads "sign:hex" and treats empty digits as 0. shr shifts the magnitude and puts the
// sign back, gives -1 or 0 once n reaches the bit length, and shifts left for a negative n. tbytes
// sizes its output as (bitlen + 8) // 8, leaving room for the sign bit. tbytes_unsigned gives an
// empty array for zero and the signed form for negatives. For ShiftRight, only the count -2^31
// must raise. The Parse columns print the reference text that OurColumn then feeds back to the
// parser.
const char* const ReferenceScript = R"PY(
import sys

def value(field):
    sign, digits = field.split(':')
    return int(sign) * (int(digits, 16) if digits else 0)

def bitlen(x):
    return (x if x >= 0 else ~x).bit_length()

def h(x):
    return format(x, 'x')

def shr(x, n):
    if n < 0:
        return x << -n
    if n >= bitlen(x):
        return -1 if x < 0 else 0
    q = abs(x) >> n
    return -q if x < 0 else q

def shl(x, n):
    return x << n if n >= 0 else shr(x, -n)

def tdiv(x, y):
    q = abs(x) // abs(y)
    return -q if (x < 0) != (y < 0) else q

def gcd(a, b):
    while b:
        a, b = b, a % b
    return abs(a)

def tbytes(x):
    bl = bitlen(x)
    return x.to_bytes((bl + 8) // 8, 'big', signed=True)

def tbytes_unsigned(x):
    return x.to_bytes((bitlen(x) + 7) // 8, 'big') if x >= 0 else tbytes(x)

def low256(x):
    base = abs(x) & ((1 << 256) - 1)
    return -base if x < 0 else base

COLUMNS = {
    'Add': lambda x, y, n, bit, e: h(x + y),
    'Subtract': lambda x, y, n, bit, e: h(x - y),
    'Multiply': lambda x, y, n, bit, e: h(x * y),
    'Square': lambda x, y, n, bit, e: h(x * x),
    'Divide': lambda x, y, n, bit, e: h(tdiv(x, y)) if y else 'E',
    'Remainder': lambda x, y, n, bit, e: h(x - tdiv(x, y) * y) if y else 'E',
    'DivideAndRemainder.quotient': lambda x, y, n, bit, e: h(tdiv(x, y)) if y else 'E',
    'DivideAndRemainder.remainder': lambda x, y, n, bit, e: h(x - tdiv(x, y) * y) if y else 'E',
    'Mod': lambda x, y, n, bit, e: h(x % abs(y)) if y else 'E',
    'ShiftLeft': lambda x, y, n, bit, e: h(shl(x, n)),
    'ShiftRight': lambda x, y, n, bit, e: 'E' if n == -2**31 else h(shr(x, n)),
    'And': lambda x, y, n, bit, e: h(x & y),
    'Or': lambda x, y, n, bit, e: h(x | y),
    'Xor': lambda x, y, n, bit, e: h(x ^ y),
    'AndNot': lambda x, y, n, bit, e: h(x & ~y),
    'Not': lambda x, y, n, bit, e: h(~x),
    'Inc': lambda x, y, n, bit, e: h(x + 1),
    'SetBit': lambda x, y, n, bit, e: h(x | (1 << bit)),
    'ClearBit': lambda x, y, n, bit, e: h(x & ~(1 << bit)),
    'FlipBit': lambda x, y, n, bit, e: h(x ^ (1 << bit)),
    'TestBit': lambda x, y, n, bit, e: str((x >> bit) & 1),
    'GetBitLength': lambda x, y, n, bit, e: str(bitlen(x)),
    'GetBitCount': lambda x, y, n, bit, e: str(bin(x if x >= 0 else ~x).count('1')),
    'GetLowestSetBit': lambda x, y, n, bit, e: str((x & -x).bit_length() - 1),
    'ToByteArray': lambda x, y, n, bit, e: 'b' + tbytes(x).hex(),
    'ToByteArrayUnsigned': lambda x, y, n, bit, e: 'b' + tbytes_unsigned(x).hex(),
    'ToString10': lambda x, y, n, bit, e: format(x, 'd'),
    'ToString8': lambda x, y, n, bit, e: format(x, 'o'),
    'ToString2': lambda x, y, n, bit, e: format(x, 'b'),
    'CompareTo': lambda x, y, n, bit, e: str((x > y) - (x < y)),
    'Gcd': lambda x, y, n, bit, e: h(gcd(x, abs(y))),
    'Pow': lambda x, y, n, bit, e: h(low256(x) ** e),
    'Parse10': lambda x, y, n, bit, e: format(x, 'd'),
    'Parse8': lambda x, y, n, bit, e: format(x, 'o'),
    'Parse2': lambda x, y, n, bit, e: format(x, 'b'),
    'Parse16': lambda x, y, n, bit, e: format(x, 'X'),
}

wanted = [COLUMNS[name] for name in sys.stdin.readline().split()]
out = []
for line in sys.stdin:
    xs, ys, n, bit, e = line.split()
    args = (value(xs), value(ys), int(n), int(bit), int(e))
    out.append(' '.join(column(*args) for column in wanted))
sys.stdout.write('\n'.join(out) + '\n')
)PY";

// The script's value() reads the magnitude back with int(digits, 16).
std::string Field(std::int32_t sign, const TBytes& bytes) {
    return std::to_string(sign) + ":" + HexOf(bytes);
}

// For k = 31 this is four bytes 80 00 00 00. For k = 32 it is five bytes 01 00 00 00 00.
TBytes MagnitudeOfPowerOfTwo(int k, bool minusOne) {
    TBytes bytes(std::size_t(k / 8 + 1), 0);
    bytes[0] = std::uint8_t(1 << (k % 8));
    if (!minusOne)
        return bytes;
    // 2^k - 1: k one bits.
    TBytes ones(std::size_t((k + 7) / 8), 0xFF);
    // When k is a multiple of 8, every byte stays 0xFF. For k = 31 the top byte becomes 0x7F,
    // giving 7FFFFFFF.
    if (k % 8 != 0)
        ones[0] = std::uint8_t((1 << (k % 8)) - 1);
    return ones;
}

std::vector<std::pair<std::int32_t, TBytes>> BoundaryOperands() {
    std::vector<std::pair<std::int32_t, TBytes>> values{{0, {}}, {1, {1}}, {-1, {1}}};
    // There are 8 exponents, each with 2 forms and 2 signs. That makes 32 values, plus 0, 1 and
    // -1, for 35 operands.
    for (int k : {31, 32, 33, 63, 64, 65, 255, 256}) {
        for (bool minusOne : {false, true}) {
            values.push_back({1, MagnitudeOfPowerOfTwo(k, minusOne)});
            values.push_back({-1, MagnitudeOfPowerOfTwo(k, minusOne)});
        }
    }
    return values;
}

// Every draw comes from one engine, so for a given seed the case list depends only on the order of
// calls. Reordering or adding a draw changes every later case.
class TOperandSource {
  public:
    explicit TOperandSource(std::uint64_t seed) : FEngine(seed) {}

    std::pair<std::int32_t, TBytes> Operand() {
        const std::size_t bits = BitLength();
        TBytes bytes((bits + 7) / 8);
        // One operand in four is built from stress words instead of raw engine output.
        const bool structured = Uniform(4) == 0;
        // Each 32-bit word fills four bytes, most significant byte first. The last word is cut
        // short when the byte count is not a multiple of 4.
        for (std::size_t i = 0; i < bytes.size(); i += 4) {
            const std::uint32_t word = structured ? StressWord() : std::uint32_t(FEngine());
            for (std::size_t k = 0; k < 4 && i + k < bytes.size(); ++k)
                bytes[i + k] = std::uint8_t(word >> (24 - 8 * k));
        }
        // Masks the top byte down to bits % 8 bits. For example, bits = 13 keeps only the low 5
        // bits of bytes[0], so the magnitude never exceeds the drawn length.
        if (!bytes.empty() && bits % 8 != 0)
            bytes[0] &= std::uint8_t((1 << (bits % 8)) - 1);
        // The sign is drawn independently of the magnitude, so an empty or all-zero magnitude can
        // come with sign -1.
        return {Uniform(2) == 0 ? 1 : -1, bytes};
    }
    std::int32_t Shift() {
        // Counts around word edges, past the 2048-bit operand range, and INT32_MIN, the one count
        // the reference expects ShiftRight to raise on.
        static const std::int32_t special[] = {0, 1, 31, 32, 33, 63, 64, 65, 2048, -1, -32, -33, INT32_MIN};
        if (Uniform(4) == 0)
            return special[Uniform(std::size(special))];
        // Otherwise the count is uniform over -300 to 300.
        return std::int32_t(Uniform(601)) - 300;
    }
    // Indices reach 2099, above the longest operand, so bits past the top are also set, cleared
    // and tested.
    std::int32_t Bit() { return std::int32_t(Uniform(2100)); }
    // Exponents range from 0 to 12. On a 256-bit base this keeps Pow's result within about 3072
    // bits.
    std::int32_t Exponent() { return std::int32_t(Uniform(13)); }
    // Reduces a 64-bit draw modulo bound, which must be nonzero.
    std::uint64_t Uniform(std::uint64_t bound) { return FEngine() % bound; }

  private:
    // The three bands are equally likely: 0–128, 129–600 and 601–2048 bits.
    std::size_t BitLength() {
        switch (Uniform(3)) {
        case 0:
            return Uniform(129);
        case 1:
            return 129 + Uniform(472);
        default:
            return 601 + Uniform(1448);
        }
    }
    std::uint32_t StressWord() {
        static const std::uint32_t words[] = {0, 1, 0x80000000u, 0x7FFFFFFFu, 0xFFFFFFFFu};
        // Five draws in six pick one of the fixed words; the sixth takes a raw engine word.
        return Uniform(6) == 5 ? std::uint32_t(FEngine()) : words[Uniform(5)];
    }
    std::mt19937_64 FEngine;
};

std::vector<TCase> MakeCases() {
    // The seed is fixed, so a reported case index names the same operands on every run.
    TOperandSource source(20261214);
    std::vector<TCase> cases;
    const auto boundary = BoundaryOperands();
    for (const auto& x : boundary) {
        for (const auto& y : boundary) {
            // A braced list evaluates its initializers left to right. The shift, bit and exponent
            // draws therefore keep a fixed order, and the fields follow TCase's declaration order.
            cases.push_back(
                {x.first, y.first, x.second, y.second, source.Shift(), source.Bit(), source.Exponent()});
        }
    }
    while (cases.size() < CaseCount) {
        auto x = source.Operand();
        // One random x in eight is paired with a boundary y.
        auto y = source.Uniform(8) == 0 ? boundary[source.Uniform(boundary.size())] : source.Operand();
        cases.push_back(
            {x.first, y.first, x.second, y.second, source.Shift(), source.Bit(), source.Exponent()});
    }
    return cases;
}

// Compared with the script's h(), which writes hex with a leading minus for negatives.
std::string Text(const TBigInteger& value) {
    return value.ToString(16);
}

// One operation of ours, as text; "E" when it raises.
template <typename F> std::string Guarded(F operation) {
    // Only ECryptoException becomes "E". Any other exception escapes and fails the test.
    try {
        return operation();
    } catch (const ECryptoException&) {
        return "E";
    }
}

// "b" in front keeps an empty array a word of the output.
std::string ByteField(const TBytes& bytes) {
    std::string field = "b";
    field += HexOf(bytes);
    return field;
}

// Returns the reference text unchanged when it parses back to x. The test therefore passes only on
// an exact round trip; any other value comes back as a message that cannot equal a number.
std::string Parsed(const std::string& text, std::int32_t radix, const TBigInteger& expected) {
    const TBigInteger parsed(text, radix);
    return parsed.Equals(expected) ? text : "parsed as " + Text(parsed);
}

// Our result for one column of one case.
std::string OurColumn(const TCase& c, std::size_t column, const std::string& reference) {
    // The operands are rebuilt from the case on every call, so no operation sees another's result.
    const TBigInteger x = c.X(), y = c.Y();
    switch (column) {
    case 0:
        return Text(x.Add(y));
    case 1:
        return Text(x.Subtract(y));
    case 2:
        return Text(x.Multiply(y));
    case 3:
        return Text(x.Square());
    case 4:
        return Guarded([&] { return Text(x.Divide(y)); });
    case 5:
        return Guarded([&] { return Text(x.Remainder(y)); });
    case 6:
        return Guarded([&] { return Text(x.DivideAndRemainder(y)[0]); });
    case 7:
        return Guarded([&] { return Text(x.DivideAndRemainder(y)[1]); });
    case 8:
        // Takes the magnitude of y, matching the script's x % abs(y).
        return Guarded([&] { return Text(x.Mod(y.Abs())); });
    case 9:
        return Guarded([&] { return Text(x.ShiftLeft(c.shift)); });
    case 10:
        return Guarded([&] { return Text(x.ShiftRight(c.shift)); });
    case 11:
        return Text(x.And(y));
    case 12:
        return Text(x.Or(y));
    case 13:
        return Text(x.Xor(y));
    case 14:
        return Text(x.AndNot(y));
    case 15:
        return Text(x.Not());
    case 16:
        return Text(x.Inc());
    case 17:
        return Text(x.SetBit(c.bit));
    case 18:
        return Text(x.ClearBit(c.bit));
    case 19:
        return Text(x.FlipBit(c.bit));
    case 20:
        return x.TestBit(c.bit) ? "1" : "0";
    case 21:
        return std::to_string(x.GetBitLength());
    case 22:
        return std::to_string(x.GetBitCount());
    case 23:
        return std::to_string(x.GetLowestSetBit());
    case 24:
        return ByteField(x.ToByteArray());
    case 25:
        return ByteField(x.ToByteArrayUnsigned());
    case 26:
        return x.ToString(10);
    case 27:
        return x.ToString(8);
    case 28:
        return x.ToString(2);
    case 29:
        return std::to_string(x.CompareTo(y));
    case 30:
        return Text(x.Gcd(y.Abs()));
    case 31:
        // A remainder by 2^256 keeps x's sign, the same as low256 in the script, before raising to
        // the exponent.
        return Text(x.Remainder(TBigInteger::One().ShiftLeft(256)).Pow(c.exponent));
    case 32:
        // The parse columns have no operation of their own: they parse python's printed text of x
        // in that radix. The Parse16 text uses uppercase digits.
        return Guarded([&] { return Parsed(reference, 10, x); });
    case 33:
        return Guarded([&] { return Parsed(reference, 8, x); });
    case 34:
        return Guarded([&] { return Parsed(reference, 2, x); });
    case 35:
        return Guarded([&] { return Parsed(reference, 16, x); });
    default:
        // Reached only when ColumnNames has an entry the switch lacks.
        return "no such column";
    }
}

std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream stream(line);
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

class BigIntegerDifferential : public testing::Test {
  protected:
    // Runs the named operations over every case, ours against python's, and
    // reports the first mismatches of each with input, expected and got.
    static void Check(const std::vector<std::string>& names) {
        // Built once per process and shared by every test, while python runs again on each Check
        // call.
        static const std::vector<TCase> cases = MakeCases();
        std::string input;
        // The header line tells the script which columns to print and in what order, so output
        // word k of a line belongs to names[k].
        for (const auto& name : names)
            input += name + " ";
        input += "\n";
        // One line per case, in the same order as cases, so output line i is compared with
        // cases[i].
        for (const auto& c : cases) {
            input += Field(c.xSign, c.xBytes) + " " + Field(c.ySign, c.yBytes) + " " +
                     std::to_string(c.shift) + " " + std::to_string(c.bit) + " " +
                     std::to_string(c.exponent) + "\n";
        }
        std::istringstream output(test::RunPython(ReferenceScript, input));
        std::vector<std::vector<std::string>> reference;
        for (std::string line; std::getline(output, line);)
            reference.push_back(SplitWords(line));
        // A short or long output means python failed or the line format drifted. The assertion
        // returns before any column is checked.
        ASSERT_EQ(reference.size(), cases.size());
        for (std::size_t k = 0; k < names.size(); ++k)
            CheckColumn(names[k], k, cases, reference);
    }

  private:
    static void CheckColumn(const std::string& name, std::size_t k, const std::vector<TCase>& cases,
                            const std::vector<std::vector<std::string>>& reference) {
        // An index equal to ColumnCount means the name was not found.
        const std::size_t column = std::size_t(
            std::find(std::begin(ColumnNames), std::end(ColumnNames), name) - std::begin(ColumnNames));
        ASSERT_LT(column, ColumnCount);
        std::size_t failures = 0;
        // Stops after five mismatches per column to keep the report readable.
        for (std::size_t i = 0; i < cases.size() && failures < 5; ++i) {
            ASSERT_GT(reference[i].size(), k) << "python line " << i;
            const std::string& expected = reference[i][k];
            // The expected word is passed in so the parse columns can parse it.
            const std::string ours = OurColumn(cases[i], column, expected);
            if (ours != expected) {
                ++failures;
                ADD_FAILURE() << name << " case " << i << ": x = " << Field(cases[i].xSign, cases[i].xBytes)
                              << " y = " << Field(cases[i].ySign, cases[i].yBytes) << " shift "
                              << cases[i].shift << " bit " << cases[i].bit << " exponent "
                              << cases[i].exponent << "\n expected " << expected << "\n got      " << ours;
            }
        }
    }
};

TEST_F(BigIntegerDifferential, Add) {
    Check({"Add"});
}
TEST_F(BigIntegerDifferential, Subtract) {
    Check({"Subtract"});
}
TEST_F(BigIntegerDifferential, Multiply) {
    Check({"Multiply"});
}
TEST_F(BigIntegerDifferential, Square) {
    Check({"Square"});
}
TEST_F(BigIntegerDifferential, Divide) {
    Check({"Divide"});
}
TEST_F(BigIntegerDifferential, Remainder) {
    Check({"Remainder"});
}
// Both halves of DivideAndRemainder run against the same truncating division the script uses for
// Divide and Remainder.
TEST_F(BigIntegerDifferential, DivideAndRemainder) {
    Check({"DivideAndRemainder.quotient", "DivideAndRemainder.remainder"});
}
TEST_F(BigIntegerDifferential, Mod) {
    Check({"Mod"});
}
// ShiftRight here includes the INT32_MIN count, where the reference expects "E".
TEST_F(BigIntegerDifferential, Shifts) {
    Check({"ShiftLeft", "ShiftRight"});
}
TEST_F(BigIntegerDifferential, BitwiseOperations) {
    Check({"And", "Or", "Xor", "AndNot", "Not", "Inc"});
}
TEST_F(BigIntegerDifferential, SingleBits) {
    Check({"SetBit", "ClearBit", "FlipBit", "TestBit"});
}
TEST_F(BigIntegerDifferential, BitQueries) {
    Check({"GetBitLength", "GetBitCount", "GetLowestSetBit", "CompareTo"});
}
TEST_F(BigIntegerDifferential, ByteArrays) {
    Check({"ToByteArray", "ToByteArrayUnsigned"});
}
TEST_F(BigIntegerDifferential, Printing) {
    Check({"ToString10", "ToString8", "ToString2"});
}
TEST_F(BigIntegerDifferential, Parsing) {
    Check({"Parse10", "Parse8", "Parse2", "Parse16"});
}
// Gcd uses |y| on both sides. Pow reduces x modulo 2^256 first so that exponents up to 12 stay
// cheap.
TEST_F(BigIntegerDifferential, GcdAndPow) {
    Check({"Gcd", "Pow"});
}

} // namespace
} // namespace qn
