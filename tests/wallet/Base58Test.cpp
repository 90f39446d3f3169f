/*
 * Tests the Base58 encoders and alphabets. Fixed vectors are checked in both directions, and
 * random arrays with leading zero bytes round-trip through all three shared encoders. Encodings
 * must match a python3 model on random input. Bad characters, bad alphabets and a missing alphabet
 * must raise the exact exception types and messages.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "core/encoding/Hex.h"
#include "platform/Exceptions.h"
#include "tests/support/Bytes.h"
#include "tests/support/ExceptionMessage.h"
#include "tests/support/Python.h"
#include "wallet/Base58.h"
#include "wallet/Base58Alphabet.h"

namespace qn {
namespace {

using test::BytesOf;
using test::MessageOf;

// Values from the Bitcoin Base58 test vectors (base58_encode_decode.json)
// and the single-digit edges of the alphabet.
TEST(Base58, EncodesKnownValues) {
    const struct {
        TBytes bytes;
        const char* text;
    } cases[] = {
        {{}, ""},
        {{0x00}, "1"},
        {{0x00, 0x00}, "11"},
        {{0x00, 0x01}, "12"},
        {{0x39}, "z"},
        {{0x3A}, "21"},
        {BytesOf("Hello World!"), "2NEpo7TZRRrLZSi2U"},
        {{0x00, 0x00, 0x28, 0x7F, 0xB4, 0xCD}, "11233QC4"},
        {THex::Decode("00EB15231DFCEB60925886B67D065299925915AEB172C06647"),
         "1NS17iag9jJgTHD1VXjvLCEnZuQ3rJDE9L"},
        {THex::Decode("ECAC89CAD93923C02321"), "EJDM8drfXA6uyA"},
        {THex::Decode("10C8511E"), "Rt5zm"},
    };
    // Each case goes both ways, so Decode must restore leading zero bytes. For example, {0x00}
    // gives "1"; 0x39 (57) gives "z", the last digit; 0x3A (58 = 1·58 + 0) gives "21".
    for (const auto& c : cases) {
        EXPECT_EQ(TBase58::Bitcoin()->Encode(c.bytes), c.text) << THex::Encode(c.bytes);
        EXPECT_EQ(TBase58::Bitcoin()->Decode(c.text), c.bytes) << c.text;
    }
}

TEST(Base58, RoundTripsRandomArraysWithLeadingZeros) {
    // A fixed seed makes any failure repeat.
    std::mt19937 generator(58);
    for (const IBase58Ptr& encoder : {TBase58::Bitcoin(), TBase58::Second(), TBase58::Third()}) {
        for (int trial = 0; trial < 300; ++trial) {
            // trial % 5 gives 0 to 4 zero bytes, and rest adds 0 to 39 random ones, so empty input
            // is also tried.
            TBytes bytes(std::size_t(trial % 5), 0); // leading zero bytes
            const std::size_t rest = generator() % 40;
            for (std::size_t i = 0; i < rest; ++i)
                bytes.push_back(std::uint8_t(generator()));
            const std::string text = encoder->Encode(bytes);
            EXPECT_EQ(encoder->Decode(text), bytes) << THex::Encode(bytes) << " -> " << text;
        }
    }
}

TEST(Base58, VersionByteSetsTheFirstCharacterOfAnAddress) {
    // A 25-byte payload; only the first character of its encoding is checked.
    TBytes address(25, 0xAB);
    address[0] = 0x00;
    EXPECT_EQ(TBase58::Bitcoin()->Encode(address).substr(0, 1), "1");
    address[0] = 0x30; // Litecoin's version byte
    EXPECT_EQ(TBase58::Bitcoin()->Encode(address).substr(0, 1), "L");
}

// python3 model: the bytes as one big-endian integer in base 58, one "1" per
// leading zero byte.
TEST(Base58, MatchesAPythonModelOnRandomArrays) {
    std::mt19937 generator(4103);
    std::vector<TBytes> inputs;
    std::string hexLines;
    for (int trial = 0; trial < 200; ++trial) {
        // 0 to 2 zero bytes, then 1 to 60 random bytes, so no input is empty.
        TBytes bytes(std::size_t(trial % 3), 0);
        for (std::size_t i = 0, n = 1 + generator() % 60; i < n; ++i)
            bytes.push_back(std::uint8_t(generator()));
        inputs.push_back(bytes);
        // One hex line per input on python's stdin; python prints one encoding per line, in the
        // same order.
        hexLines += THex::Encode(bytes) + "\n";
    }
    std::istringstream expected(test::RunPython(R"(
import sys
alphabet = "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz"
for line in sys.stdin.read().split():
    data = bytes.fromhex(line)
    n, digits = int.from_bytes(data, "big"), ""
    while n:
        n, r = divmod(n, 58)
        digits = alphabet[r] + digits
    print("1" * (len(data) - len(data.lstrip(b"\0"))) + digits)
)",
                                                hexLines));
    for (const TBytes& bytes : inputs) {
        std::string text;
        // Stops the test if python printed fewer lines than there are inputs.
        ASSERT_TRUE(expected >> text);
        EXPECT_EQ(TBase58::Bitcoin()->Encode(bytes), text) << THex::Encode(bytes);
    }
}

TEST(Base58, DecodeRejectsCharactersOutsideTheAlphabet) {
    const struct {
        const char* text;
        const char* bad;
    } cases[] = {{"0", "0"},   {"O", "O"}, {"I", "I"},   {"l", "l"},
                 {"12l", "l"}, {"+", "+"}, {"2 1", " "}, {"2\xC3\xA9", "\xC3\xA9"}};
    for (const auto& c : cases)
        EXPECT_EQ(
            MessageOf<EInvalidOperationBaseEncodingException>([&] { TBase58::Bitcoin()->Decode(c.text); }),
            std::string("invalid character \"") + c.bad + "\"")
            << c.text;
}

TEST(Base58, AlphabetAndEncoderConstructionChecks) {
    const std::string bitcoin = TBase58Alphabet::Bitcoin()->GetValue();
    const struct {
        std::string text;
        const char* message;
    } refused[] = {
        {"", "Base58 alphabets cannot be empty \"text\""},
        {bitcoin.substr(0, 57), "Base58 alphabets need to be 58-characters long \"text\""},
        {bitcoin + "0", "Base58 alphabets need to be 58-characters long \"text\""},
        {bitcoin.substr(0, 57) + "1", "Base58 alphabets cannot repeat a character \"1\""},
    };
    // Empty text raises the Nil-argument type, while length and repeat faults raise the plain
    // argument type. The loop reads every message through their common base.
    EXPECT_THROW(TBase58Alphabet(refused[0].text), EArgumentNilBaseEncodingException);
    for (const auto& r : refused)
        EXPECT_EQ(MessageOf<EBaseEncodingException>([&] { TBase58Alphabet alphabet(r.text); }), r.message)
            << r.text;
    EXPECT_THROW(TBase58Alphabet(refused[1].text), EArgumentBaseEncodingException);
    EXPECT_THROW(TBase58Alphabet(refused[3].text), EArgumentBaseEncodingException);
    EXPECT_EQ(MessageOf<EArgumentNilBaseEncodingException>([] { TBase58 encoder(nullptr); }),
              "Alphabet Instance cannot be Nil \"alphabet\"");
}

TEST(Base58, SharedAlphabetsAreTheThreeKnownOnes) {
    EXPECT_EQ(TBase58Alphabet::Bitcoin()->GetValue(),
              "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz");
    EXPECT_EQ(TBase58Alphabet::Second()->GetValue(),
              "rpshnaf39wBUDNEGHJKLM4PQRST7VWXYZ2bcdeCg65jkm8oFqi1tuvAxyz");
    EXPECT_EQ(TBase58Alphabet::Third()->GetValue(),
              "123456789abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ");
    // The zero byte becomes this alphabet's first character, "r", and 57 becomes its last, "z".
    EXPECT_EQ(TBase58::Second()->Encode({0x00, 0x39}), "rz");
    // GetSelf gives the character's index in the alphabet: "z" is the last of 58, so 57.
    EXPECT_EQ(TBase58Alphabet::Bitcoin()->GetSelf(u'z'), 57);
}

} // namespace
} // namespace qn
