#pragma once

#include <deque>
#include <stdexcept>
#include <vector>

#include "core/securerandom/ISecureRandom.h"

namespace qn::test {

// A secure random source that hands out a fixed script: each NextBytes call
// takes the next block, which must have the requested length. Every request is
// recorded by its length. Running out of blocks, a block of the wrong length or
// any other kind of draw raises std::logic_error, so a test that draws more or
// otherwise than it expects fails instead of looping.
class TScriptedSecureRandom : public ISecureRandom {
  public:
    explicit TScriptedSecureRandom(std::vector<TBytes> blocks) : FBlocks(blocks.begin(), blocks.end()) {}

    const std::vector<std::size_t>& Requests() const { return FRequests; }
    std::size_t Remaining() const { return FBlocks.size(); }

    void NextBytes(TBytes& buf) override {
        FRequests.push_back(buf.size());
        if (FBlocks.empty())
            throw std::logic_error("the random script is exhausted");
        if (FBlocks.front().size() != buf.size())
            throw std::logic_error("a draw of another length than the script's next block");
        buf = FBlocks.front();
        FBlocks.pop_front();
    }

    void NextBytes(TBytes&, std::int32_t, std::int32_t) override { Unexpected(); }
    double NextDouble() override { Unexpected(); }
    std::int32_t Next() override { Unexpected(); }
    std::int32_t Next(std::int32_t) override { Unexpected(); }
    std::int32_t Next(std::int32_t, std::int32_t) override { Unexpected(); }
    TBytes GenerateSeed(std::int32_t) override { Unexpected(); }
    void SetSeed(const TBytes&) override { Unexpected(); }
    void SetSeed(std::int64_t) override { Unexpected(); }
    std::int32_t NextInt32() override { Unexpected(); }
    std::int64_t NextInt64() override { Unexpected(); }

  private:
    [[noreturn]] static void Unexpected() { throw std::logic_error("a draw the script does not serve"); }

    std::deque<TBytes> FBlocks;
    std::vector<std::size_t> FRequests;
};

} // namespace qn::test
