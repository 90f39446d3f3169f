#pragma once

#include <cerrno>
#include <deque>
#include <gtest/gtest.h>
#include <vector>

#include "core/random/OSRandom.h"

namespace qn::test {

// Puts a scripted operating-system source in place for one test and binds the
// real one again afterwards. Every request is recorded by its length; bytes
// come from the queue first and then count up from 1. A failing source
// reports the error number failure.
class ScriptedOSRandom : public ::testing::Test {
  protected:
    void SetUp() override {
        TOSRandom::BindForTesting([this](std::uint8_t* data, std::size_t length) {
            requests.push_back(length);
            if (failing) {
                errno = failure;
                return false;
            }
            for (std::size_t i = 0; i < length; ++i) {
                if (!queued.empty()) {
                    data[i] = queued.front();
                    queued.pop_front();
                } else {
                    data[i] = ++counter;
                }
            }
            return true;
        });
    }
    void TearDown() override { TOSRandom::Bind(); }

    std::size_t TotalRequested() const {
        std::size_t total = 0;
        for (const std::size_t length : requests)
            total += length;
        return total;
    }

    std::deque<std::uint8_t> queued;
    std::vector<std::size_t> requests;
    std::uint8_t counter = 0;
    bool failing = false;
    int failure = EIO;
};

} // namespace qn::test
