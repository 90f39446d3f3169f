#pragma once

#include <string>

namespace qn::test {

// Runs the action and returns the message of the exception of class E that it
// raised, or "<nothing raised>". Other exceptions pass through and fail the test.
template <typename E, typename F> std::string MessageOf(F&& action) {
    try {
        action();
    } catch (const E& error) {
        return error.Message();
    }
    return "<nothing raised>";
}

} // namespace qn::test
