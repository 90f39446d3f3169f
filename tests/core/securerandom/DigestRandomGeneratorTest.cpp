#include <gtest/gtest.h>

#include <limits>
#include <sstream>

#include "core/encoding/Hex.h"
#include "core/hash/HashFactory.h"
#include "core/securerandom/DigestRandomGenerator.h"
#include "platform/Exceptions.h"
#include "tests/core/random/RandomRangeChecks.h"
#include "tests/core/securerandom/DigestRandomModel.h"
#include "tests/support/ExceptionMessage.h"

namespace qn {
namespace {

using test::MessageOf;

std::shared_ptr<TDigestRandomGenerator> NewGenerator() {
    IHashPtr digest = THashFactory::TCrypto::CreateSHA2_256();
    digest->Initialize();
    return std::make_shared<TDigestRandomGenerator>(digest);
}

std::string Draw(IRandomGenerator& generator, std::size_t count) {
    TBytes bytes(count);
    generator.NextBytes(bytes);
    return count == 0 ? "-" : THex::Encode(bytes);
}

// Runs the same commands on a fresh generator and on the python model.
void ExpectModelOutputs(const std::string& commands, int expectedDraws) {
    std::istringstream model(test::RunDigestRandomModel(commands));
    const auto generator = NewGenerator();
    std::istringstream script(commands);
    std::string op, arg;
    int draws = 0;
    while (script >> op >> arg) {
        if (op == "bytes") {
            generator->AddSeedMaterial(arg == "-" ? TBytes{} : THex::Decode(arg));
        } else if (op == "int") {
            generator->AddSeedMaterial(std::int64_t(std::stoll(arg)));
        } else {
            std::string want;
            ASSERT_TRUE(model >> want);
            EXPECT_EQ(Draw(*generator, std::stoul(arg)), want)
                << "draw " << draws << " of " << arg << " bytes";
            ++draws;
        }
    }
    EXPECT_EQ(draws, expectedDraws);
}

// Draw sizes cross the 32-byte state boundaries (32, 33, 64, 65 bytes take
// 1, 2, 2, 3 state steps), a 0-byte draw still takes a step, two 16-byte draws
// come from two states, and the long draws run past the seed cycles at the
// 10th, 20th and 30th state steps.
TEST(DigestRandomGenerator, MatchesAnIndependentModel) {
    ExpectModelOutputs("next 32\nnext 0\nnext 16\nnext 16\nnext 33\nnext 64\nnext 65\nnext 400\nnext 7\n", 9);
    ExpectModelOutputs("bytes 000102030405060708090A0B0C0D0E0F\nint -1\nnext 16\nbytes -\nnext 100\n"
                       "int 1234567890123\nnext 300\nnext 1\n",
                       4);
}

// SHA-256 of 01 00 00 00 00 00 00 00 and 64 zero bytes, and of
// 02 00 00 00 00 00 00 00, that digest and 32 zero bytes (python3 hashlib).
TEST(DigestRandomGenerator, FreshGeneratorHandsOutTheFirstStates) {
    const auto generator = NewGenerator();
    EXPECT_EQ(Draw(*generator, 64), "43DA581B578449E4AD3C0AB7FF917B90765CAEEE883481DC82A746EF80625E75"
                                    "5E45C75831AD677ED06D746BBF946F14EC2E6757BB2D994545CA4C294396C0F5");
}

TEST(DigestRandomGenerator, SeedOrderMatters) {
    const auto ab = NewGenerator(), ba = NewGenerator(), again = NewGenerator();
    ab->AddSeedMaterial(TBytes{1});
    ab->AddSeedMaterial(TBytes{2});
    ba->AddSeedMaterial(TBytes{2});
    ba->AddSeedMaterial(TBytes{1});
    again->AddSeedMaterial(TBytes{1});
    again->AddSeedMaterial(TBytes{2});
    const std::string first = Draw(*ab, 32);
    EXPECT_NE(first, Draw(*ba, 32));
    EXPECT_EQ(first, Draw(*again, 32));
}

TEST(DigestRandomGenerator, RangeDrawWritesOnlyInsideTheRange) {
    const auto generator = NewGenerator(), reference = NewGenerator();
    TBytes bytes(8, 0xEE);
    generator->NextBytes(bytes, 2, 3);
    TBytes expected(3);
    reference->NextBytes(expected);
    EXPECT_EQ(bytes, (TBytes{0xEE, 0xEE, expected[0], expected[1], expected[2], 0xEE, 0xEE, 0xEE}));
}

TEST(DigestRandomGenerator, RangeDrawRejectsRangesOutsideTheArray) {
    const auto generator = NewGenerator();
    test::ExpectRangeDrawsOutsideTheArrayRaise(*generator);
}

} // namespace
} // namespace qn
