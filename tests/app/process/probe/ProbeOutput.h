#pragma once

#include <unistd.h>

#include <string_view>

namespace qn::test {

// Writes text to the probe's standard output, straight through the pipe to
// the test: no buffer of the standard library keeps a copy of it.
inline void Write(std::string_view text) {
    while (!text.empty()) {
        const ssize_t done = write(STDOUT_FILENO, text.data(), text.size());
        if (done <= 0)
            return;
        text.remove_prefix(std::size_t(done));
    }
}

// Says "ready" and idles until standard input closes, while the test reads
// the probe's memory.
inline void IdleUntilInputCloses() {
    Write("ready\n");
    char ignored;
    while (read(STDIN_FILENO, &ignored, 1) > 0) {
    }
}

} // namespace qn::test
