#include <gtest/gtest.h>

#include <sstream>

#include "tests/core/hash/HashTestSupport.h"
#include "tests/support/Python.h"

namespace qn {
namespace {

using test::DigestHex;

// Message n of the differential run: n bytes of a pattern that differs per
// length, so neighbouring lengths do not share prefixes.
TBytes PatternMessage(std::size_t length) {
    TBytes message(length);
    for (std::size_t i = 0; i < length; ++i)
        message[i] = std::uint8_t(i * 131 + length * 7 + 3);
    return message;
}

const char* const PythonDigests = R"(
import hashlib
lengths = list(range(0, 301)) + [1000, 4095, 4096, 65535, 65536, 65537, 1048576 + 17]
for n in lengths:
    m = bytes((i * 131 + n * 7 + 3) & 0xFF for i in range(n))
    print(n, hashlib.sha256(m).hexdigest(), hashlib.new('ripemd160', m).hexdigest())
)";

// Every length 0..300 crosses each padding boundary (55/56, 63/64, 119/120
// bytes) and the large ones cross the 65536-byte chunk of streams and memory.
TEST(HashDifferential, MatchesPythonHashlibOverManyLengths) {
    std::istringstream lines(test::RunPython(PythonDigests));
    const IHashPtr sha = THashFactory::TCrypto::CreateSHA2_256();
    const IHashPtr ripemd = THashFactory::TCrypto::CreateRIPEMD160();
    std::size_t length;
    std::string shaExpected, ripemdExpected;
    int compared = 0;
    while (lines >> length >> shaExpected >> ripemdExpected) {
        const TBytes message = PatternMessage(length);
        EXPECT_EQ(DigestHex(sha->ComputeBytes(message)), shaExpected) << "SHA-256, length " << length;
        EXPECT_EQ(DigestHex(ripemd->ComputeBytes(message)), ripemdExpected)
            << "RIPEMD-160, length " << length;
        // The same message through memory and a stream.
        EXPECT_EQ(DigestHex(sha->ComputeUntyped(message.data(), std::int64_t(length))), shaExpected)
            << "untyped, length " << length;
        std::istringstream stream(std::string(message.begin(), message.end()));
        EXPECT_EQ(DigestHex(ripemd->ComputeStream(&stream)), ripemdExpected) << "stream, length " << length;
        ++compared;
    }
    EXPECT_EQ(compared, 308);
}

} // namespace
} // namespace qn
