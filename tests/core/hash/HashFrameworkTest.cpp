/*
 * Exercises the framework around the two built digests rather than the digest algorithms. It
 * covers range checks in TransformBytes, and the text and integer views, equality and hash code of
 * THashResult. It also covers buffer sizes, stream and file input, text encodings, the
 * byte-swapping copy and hex helpers of TConverters, and the state report of THashBuffer. Most
 * tests feed the same bytes two ways and compare the DigestHex strings, so any difference in how
 * input is fed shows as a mismatch. One test takes its expected values from a python model run
 * through test::RunPython.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

#include "core/encoding/Converters.h"
#include "core/hash/HashBuffer.h"
#include "core/hash/HashResult.h"
#include "platform/Exceptions.h"
#include "tests/core/hash/HashTestSupport.h"
#include "tests/support/ExceptionMessage.h"
#include "tests/support/Python.h"

namespace qn {
namespace {

using test::BytesOf;
using test::DigestHex;

// In the pairs that use it, index plus length lies beyond the int32 range, so rejection must hold
// even when that sum cannot be stored in 32 bits.
constexpr std::int32_t Max32 = std::numeric_limits<std::int32_t>::max();

using test::MessageOf;

TEST(HashFramework, TransformBytesRejectsRangesOutsideTheArray) {
    const TBytes data(10, 0x55);
    const struct {
        std::int32_t index, length;
    } ranges[] = {{-1, 1}, {0, -1}, {0, 11}, {5, 6}, {10, 1}, {Max32, Max32}, {1, Max32}};
    for (const auto& range : ranges) {
        // Each range gets a new, initialised hash.
        const IHashPtr hash = THashFactory::TCrypto::CreateSHA2_256();
        hash->Initialize();
        EXPECT_EQ(MessageOf<EIndexOutOfRangeHashException>(
                      [&] { hash->TransformBytes(data, range.index, range.length); }),
                  "Current Index Is Out Of Range")
            << "index " << range.index << ", length " << range.length;
    }
    const IHashPtr hash = THashFactory::TCrypto::CreateSHA2_256();
    hash->Initialize();
    // The two-argument form takes a start index and feeds to the end, so 11 starts past the 10
    // bytes.
    EXPECT_THROW(hash->TransformBytes(data, 11), EIndexOutOfRangeHashException);
    hash->TransformBytes(data, 10, 0); // an empty range at the end is fine
    // Starting at index 4 feeds the last 6 bytes, and the empty range at 10 added nothing, so the
    // digest equals that of six 0x55 bytes.
    hash->TransformBytes(data, 4);
    EXPECT_EQ(DigestHex(hash->TransformFinal()),
              DigestHex(THashFactory::TCrypto::CreateSHA2_256()->ComputeBytes(TBytes(6, 0x55))));
}

// Grouping puts a dash after every four bytes only when the result is longer than four bytes: 5
// bytes give DEADBEEF-05, while exactly 4 stay ungrouped.
TEST(HashFramework, ToStringGroupsFourBytesExceptTinyResults) {
    const struct {
        TBytes bytes;
        const char* plain;
        const char* grouped;
    } cases[] = {
        {{}, "", ""},
        {{0xAB}, "AB", "AB"},
        {{0x0A, 0xFF}, "0AFF", "0AFF"},
        {{1, 2, 3}, "010203", "010203"},
        {{1, 2, 3, 4}, "01020304", "01020304"},
        {{0xDE, 0xAD, 0xBE, 0xEF, 0x05}, "DEADBEEF05", "DEADBEEF-05"},
        {{1, 2, 3, 4, 5, 6, 7, 8}, "0102030405060708", "01020304-05060708"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(THashResult(c.bytes).ToString(false), c.plain);
        EXPECT_EQ(THashResult(c.bytes).ToString(true), c.grouped);
    }
    const auto digest = THashFactory::TCrypto::CreateSHA2_256()->ComputeBytes(BytesOf("abc"));
    EXPECT_EQ(digest->ToString(false), "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
    // The 32-byte digest splits into eight groups of four bytes.
    EXPECT_EQ(digest->ToString(true),
              "BA7816BF-8F01CFEA-414140DE-5DAE2223-B00361A3-96177A9C-B410FF61-F20015AD");
}

TEST(HashFramework, IntegerViewsNeedTheirExactWidth) {
    // A 32-byte result fits none of the integer widths, so each getter raises and names its own
    // type in the message.
    const THashResult digest(TBytes(32, 1));
    const struct {
        const char* type;
        std::function<void()> read;
    } views[] = {
        {"UInt8", [&] { digest.GetUInt8(); }},   {"UInt16", [&] { digest.GetUInt16(); }},
        {"UInt32", [&] { digest.GetUInt32(); }}, {"Int32", [&] { digest.GetInt32(); }},
        {"UInt64", [&] { digest.GetUInt64(); }},
    };
    for (const auto& view : views)
        EXPECT_EQ(MessageOf<EInvalidOperationHashException>(view.read),
                  std::string("Current Data Structure cannot be Represented as an \"") + view.type +
                      "\" Type.");

    // Integers are stored big-endian: 0x01020304 becomes bytes 1, 2, 3, 4, and 0xBEEF becomes BE,
    // EF.
    EXPECT_EQ(THashResult(std::uint32_t(0x01020304)).GetBytes(), (TBytes{1, 2, 3, 4}));
    EXPECT_EQ(THashResult(std::uint32_t(0x01020304)).GetUInt32(), 0x01020304u);
    EXPECT_EQ(THashResult(std::int32_t(-2)).GetInt32(), -2);
    EXPECT_EQ(THashResult(std::uint8_t(0xFE)).GetUInt8(), 0xFE);
    EXPECT_EQ(THashResult(std::uint16_t(0xBEEF)).GetBytes(), (TBytes{0xBE, 0xEF}));
    EXPECT_EQ(THashResult(std::uint64_t(0x0102030405060708)).GetUInt64(), 0x0102030405060708u);
}

TEST(HashFramework, EqualsComparesLengthAndEveryByte) {
    const THashResult base(TBytes{1, 2, 3, 4});
    EXPECT_TRUE(base.Equals(THashResult(TBytes{1, 2, 3, 4})));
    EXPECT_FALSE(base.Equals(THashResult(TBytes{1, 2, 3}))) << "a prefix is not equal";
    EXPECT_FALSE(base.Equals(THashResult(TBytes{1, 2, 3, 4, 0})));
    EXPECT_FALSE(base.Equals(THashResult(TBytes{1, 2, 3, 5})));
    EXPECT_FALSE(base.Equals(THashResult(TBytes{0, 2, 3, 4})));
    EXPECT_TRUE(THashResult(TBytes{}).Equals(THashResult(TBytes{})));
}

// The expected codes come from an independent python model of the rule:
// Base64, upper-cased, h = rotl5(h) xor character, as signed 32 bits.
TEST(HashFramework, HashCodeFollowsTheBase64Rule) {
    const std::vector<TBytes> inputs = {
        {}, {0}, {0xFF, 0xEE}, BytesOf("abcdefghijklmnopqrstuvwxyz0123456789")};
    // Each stdin line is "x" followed by the input's hex, so the empty input still gives a token
    // for split(); the script drops that first character before decoding.
    const std::string expected = test::RunPython(R"(
import base64, sys
for line in sys.stdin.read().split():
    data = bytes.fromhex(line[1:])
    h = 0
    for ch in base64.b64encode(data).decode().upper():
        h = (((h << 5) | (h >> 27)) & 0xFFFFFFFF) ^ ord(ch)
    print(h - (1 << 32) if h >= 1 << 31 else h)
)",
                                                 "x\nx00\nxFFEE\nx" + THex::Encode(inputs[3]) + "\n");
    std::istringstream lines(expected);
    for (const TBytes& input : inputs) {
        std::int32_t code = 0;
        // The script prints one code per line, in input order, so reads pair with inputs one to
        // one.
        ASSERT_TRUE(lines >> code);
        EXPECT_EQ(THashResult(input).GetHashCode(), code) << THex::Encode(input);
    }
}

TEST(HashFramework, BufferSizeMustBePositiveAndDoesNotChangeDigests) {
    const IHashPtr hash = THashFactory::TCrypto::CreateRIPEMD160();
    // Zero and negative sizes are both rejected.
    EXPECT_EQ(MessageOf<EArgumentHashException>([&] { hash->SetBufferSize(0); }),
              "\"BufferSize\" Must Be Greater Than Zero");
    EXPECT_THROW(hash->SetBufferSize(-5), EArgumentHashException);
    const TBytes message = BytesOf(std::string(300, 'm'));
    const std::string expected = DigestHex(hash->ComputeBytes(message));
    // Sizes of 1, 7 and 64 bytes make the stream and memory paths feed in many small steps, yet
    // both must match the digest computed before any SetBufferSize call.
    for (const std::int32_t size : {1, 7, 64}) {
        hash->SetBufferSize(size);
        EXPECT_EQ(hash->GetBufferSize(), size);
        std::istringstream stream(std::string(message.begin(), message.end()));
        EXPECT_EQ(DigestHex(hash->ComputeStream(&stream)), expected) << "buffer size " << size;
        EXPECT_EQ(DigestHex(hash->ComputeUntyped(message.data(), std::int64_t(message.size()))), expected);
    }
}

TEST(HashFramework, StreamsFeedFromTheirPositionForTheGivenLength) {
    const IHashPtr sha = THashFactory::TCrypto::CreateSHA2_256();
    std::istringstream stream("0123456789abc");
    // From position 10, only "abc" remains, and the stream feeds from its current position to the
    // end.
    stream.seekg(10);
    EXPECT_EQ(DigestHex(sha->ComputeStream(&stream)), DigestHex(sha->ComputeBytes(BytesOf("abc"))));

    // clear() drops the state flags left by reading to the end, so the next seekg takes effect.
    stream.clear();
    stream.seekg(2);
    // A length of 5 from position 2 feeds "23456".
    EXPECT_EQ(DigestHex(sha->ComputeStream(&stream, 5)), DigestHex(sha->ComputeBytes(BytesOf("23456"))));

    stream.clear();
    stream.seekg(13);
    // With length -1 and the position at the end, the digest is that of the empty message.
    EXPECT_EQ(DigestHex(sha->ComputeStream(&stream, -1)), DigestHex(sha->ComputeBytes({})))
        << "a stream at its end feeds nothing";

    stream.clear();
    stream.seekg(10);
    // Asking for 4 bytes where only 3 remain after position 10 raises the index exception.
    EXPECT_EQ(MessageOf<EIndexOutOfRangeHashException>([&] { sha->ComputeStream(&stream, 4); }),
              "Current Index Is Out Of Range");
    EXPECT_EQ(MessageOf<EArgumentNilHashException>([&] { sha->ComputeStream(nullptr); }),
              "Input Stream Is Unassigned");
}

TEST(HashFramework, FilesHashFromAnOffset) {
    const IHashPtr sha = THashFactory::TCrypto::CreateSHA2_256();
    // mkstemp replaces the XXXXXX with a unique suffix and creates the file; the descriptor is
    // closed at once and the file rewritten through ofstream.
    char path[] = "/tmp/qn-hash-file-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    std::ofstream(path, std::ios::binary) << "header:payload";
    // From offset 7 the rest, "payload", is hashed; offset 0 with length 6 gives "header".
    EXPECT_EQ(DigestHex(sha->ComputeFile(path, 7)), DigestHex(sha->ComputeBytes(BytesOf("payload"))));
    EXPECT_EQ(DigestHex(sha->ComputeFile(path, 0, 6)), DigestHex(sha->ComputeBytes(BytesOf("header"))));
    std::remove(path);
    // Once the file is removed, the same path must raise, not hash nothing.
    EXPECT_EQ(MessageOf<EArgumentHashException>([&] { sha->ComputeFile(path); }), "Specified File Not Found");
}

TEST(HashFramework, TextIsHashedInTheRequestedEncoding) {
    const IHashPtr sha = THashFactory::TCrypto::CreateSHA2_256();
    // The UTF-8 text is "a" followed by é. UTF-16 gives two bytes per character, in either order,
    // and ASCII turns é into '?'.
    const struct {
        TTextEncoding encoding;
        TBytes bytes;
    } cases[] = {
        {TTextEncoding::Utf8, {'a', 0xC3, 0xA9}},
        {TTextEncoding::Utf16LE, {'a', 0, 0xE9, 0}},
        {TTextEncoding::Utf16BE, {0, 'a', 0, 0xE9}},
        {TTextEncoding::Ascii, {'a', '?'}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DigestHex(sha->ComputeString("a\xC3\xA9", c.encoding)),
                  DigestHex(sha->ComputeBytes(c.bytes)))
            << int(c.encoding);
        // The incremental path must convert the text exactly as ComputeString does.
        sha->Initialize();
        sha->TransformString("a\xC3\xA9", c.encoding);
        const std::string fed = DigestHex(sha->TransformFinal());
        EXPECT_EQ(fed, DigestHex(sha->ComputeBytes(c.bytes)));
    }
}

TEST(HashFramework, SwapCopyNeedsWholeWordsAtTheDestination) {
    const std::uint8_t source[9] = {0xFF, 1, 2, 3, 4, 5, 6, 7, 8};
    std::uint8_t words[8] = {};
    // Starting at source byte 1, each 4-byte group is reversed: 1, 2, 3, 4 becomes 4, 3, 2, 1. The
    // 64-bit form then reverses all eight bytes.
    TConverters::SwapCopyUInt32(source, 1, words, 8, 0); // a misaligned source is fine
    EXPECT_EQ(TBytes(words, words + 8), (TBytes{4, 3, 2, 1, 8, 7, 6, 5}));
    TConverters::SwapCopyUInt64(source, 1, words, 8, 0);
    EXPECT_EQ(TBytes(words, words + 8), (TBytes{8, 7, 6, 5, 4, 3, 2, 1}));
    // A count of 6 bytes is not whole 32-bit words, a destination offset of 2 is not on a word
    // boundary, and 4 bytes cannot hold a 64-bit word, so each raises.
    EXPECT_THROW(TConverters::SwapCopyUInt32(source, 0, words, 6, 0), EArgumentHashException);
    EXPECT_THROW(TConverters::SwapCopyUInt32(source, 0, words, 4, 2), EArgumentHashException);
    EXPECT_THROW(TConverters::SwapCopyUInt64(source, 0, words, 4, 0), EArgumentHashException);
}

TEST(HashFramework, HexHelpersAndSplitting) {
    const TBytes bytes = {0x00, 0x7F, 0xA0, 0xFF};
    EXPECT_EQ(TConverters::BytesToHexWithDashes(bytes), "00-7F-A0-FF");
    // The second argument is a start index and the third a count: 2 gives A0-FF, and (1, 2) gives
    // 7F-A0.
    EXPECT_EQ(TConverters::BytesToHexWithDashes(bytes, 2), "A0-FF");
    EXPECT_EQ(TConverters::BytesToHexWithDashes(bytes, 1, 2), "7F-A0");
    EXPECT_EQ(TConverters::BytesToHexWithDashes({}), "");
    // Empty fields are kept, including a trailing one, but an empty string yields no fields at
    // all.
    EXPECT_EQ(TConverters::SplitString("a,,b,", ','), (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_EQ(TConverters::SplitString("", ','), std::vector<std::string>{});
    EXPECT_EQ(TConverters::SplitString("abc", ','), std::vector<std::string>{"abc"});
}

TEST(HashFramework, HashBufferReportsItsState) {
    THashBuffer buffer(64);
    const TBytes data(10, 7);
    EXPECT_EQ(buffer.ToString(), "HashBuffer, Length: 64, Pos: 0, IsEmpty: True");
    std::int32_t index = 2, length = 8;
    std::uint64_t processed = 100;
    // Feed copies the 8 bytes from index 2 into the 64-byte buffer and returns false with 8 of 64
    // bytes held; it moves index to 10, length to 0, and adds 8 to processed.
    EXPECT_FALSE(buffer.Feed(data.data(), 10, index, length, processed));
    EXPECT_EQ(buffer.ToString(), "HashBuffer, Length: 64, Pos: 8, IsEmpty: False");
    EXPECT_EQ(index, 10);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(processed, 108u);
    // Byte 8 onward reads as zero, and taking the padded bytes leaves the buffer empty again, as
    // the next check shows.
    EXPECT_EQ(buffer.GetBytesZeroPadded()[8], 0);
    EXPECT_TRUE(buffer.IsEmpty());
}

} // namespace
} // namespace qn
