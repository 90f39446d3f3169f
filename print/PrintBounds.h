#pragma once

#include <algorithm>
#include <chrono>

namespace qn {

// The bounds that printing keeps however the print server answers (silent,
// late, a few bytes at a time, or its name never looked up), as the README
// promises them. Every wait on the server draws on them through a deadline
// (THandOverControl's for a job), never through a time of its own.
struct TPrintBounds {
    // From Print to the window saying how a printer job ended: the server's
    // answers and the clean-up after them (the check after a lost answer,
    // the cancel on a new connection) together.
    static constexpr std::chrono::milliseconds Job{30000};
    // Of a job's time, the share kept for the clean-up: the server is given
    // the rest to answer. A quarter of a shorter time.
    static constexpr std::chrono::milliseconds CleanUp{5000};
    // From the person's "Cancel printing" to the window saying how the job
    // ended: the cancel on the server gets no more.
    static constexpr std::chrono::milliseconds Cancel{1000};
    // From closing the window to the program's end, whatever a job still on
    // its way waits for.
    static constexpr std::chrono::milliseconds Quit{10000};

    // The share of a job's time kept for its clean-up.
    static constexpr std::chrono::milliseconds CleanUpShare(std::chrono::milliseconds job) {
        return std::min(CleanUp, job / 4);
    }
};

} // namespace qn
