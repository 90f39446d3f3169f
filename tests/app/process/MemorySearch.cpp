/*
 * Searches another process's writable memory for given byte runs. The constructor indexes each
 * pattern by its first 8 bytes, its anchor, in a map, and marks a slot of that anchor in a bitset
 * filter. In walks /proc/<pid>/maps and hands each writable mapping to SearchRange, which reads it
 * through /proc/<pid>/mem and tests every position against the filter, then the map, then the
 * whole pattern. Matches accumulate in FFound, which each In call clears first.
 */
#include "tests/app/process/MemorySearch.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tests/app/process/DesktopSupport.h"

namespace qn::test {
namespace {

// memcpy reads 8 bytes at any alignment, in the machine's byte order; patterns and memory go
// through the same read, so equal bytes give equal anchors.
std::uint64_t Anchor(const char* at) {
    std::uint64_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Keeps the top 20 bits of the 64-bit product (64 − 44), so the slot is always below 1 << 20, the
// size of FFilter.
std::size_t Slot(std::uint64_t anchor) {
    return std::size_t((anchor * 0x9E3779B97F4A7C15u) >> 44);
}

} // namespace

TMemorySearch::TMemorySearch(const std::vector<TPattern>& patterns) : FPatterns(patterns) {
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        // A shorter pattern would make Anchor read past its end; this is only an EXPECT, so
        // construction goes on.
        EXPECT_GE(patterns[i].bytes.size(), 8u) << patterns[i].name;
        const std::uint64_t anchor = Anchor(patterns[i].bytes.data());
        // Patterns with the same first 8 bytes share one anchor and are told apart by the full
        // comparison in SearchRange.
        FAnchors[anchor].push_back(i);
        FFilter.set(Slot(anchor));
        FLongest = std::max(FLongest, patterns[i].bytes.size());
    }
}

std::vector<TFound> TMemorySearch::In(pid_t pid) {
    FFound.clear();
    const int memory = open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDONLY);
    EXPECT_GE(memory, 0) << "cannot open the memory of process " << pid;
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    // If the memory cannot be opened, no mapping is read and the result is empty.
    while (memory >= 0 && std::getline(maps, line)) {
        std::istringstream fields(line);
        std::string range, permissions, offset, device, inode, path;
        fields >> range >> permissions >> offset >> device >> inode;
        std::getline(fields >> std::ws, path);
        const std::uint64_t start = std::stoull(range.substr(0, range.find('-')), nullptr, 16);
        const std::uint64_t end = std::stoull(range.substr(range.find('-') + 1), nullptr, 16);
        // Reservations of terabytes (the sanitizers' shadow) hold no data.
        if (permissions.substr(0, 2) == "rw" && end - start < (std::uint64_t(1) << 36))
            SearchRange(memory, start, end, path.empty() ? "anonymous" : path);
        // Counts every listed mapping, the skipped ones too.
        ++mappings;
    }
    if (memory >= 0)
        close(memory);
    return FFound;
}

std::map<std::string, std::vector<std::string>> TMemorySearch::PlacesIn(pid_t pid) {
    std::map<std::string, std::vector<std::string>> places;
    for (const TFound& found : In(pid))
        places[FPatterns[found.pattern].name].push_back(found.where);
    return places;
}

void TMemorySearch::SearchRange(int memory, std::uint64_t start, std::uint64_t end,
                                const std::string& where) {
    constexpr std::size_t Chunk = 4 << 20;
    // Each read runs FLongest bytes into the next chunk, but positions start only below Chunk.
    // With FLongest 32, a read of 4 MiB + 32 bytes finds a pattern starting 10 bytes before the
    // chunk's end, and no position is tested twice.
    std::vector<char> buffer(Chunk + FLongest);
    for (std::uint64_t at = start; at < end; at += Chunk) {
        const std::size_t wanted = std::size_t(std::min<std::uint64_t>(Chunk + FLongest, end - at));
        const ssize_t got = pread(memory, buffer.data(), wanted, off_t(at));
        // A failed or empty read ends the search of this whole mapping.
        if (got <= 0)
            return;
        bytesRead += std::size_t(got);
        const std::size_t length = std::size_t(got);
        for (std::size_t i = 0; i + 8 <= length && i < Chunk; ++i) {
            const std::uint64_t anchor = Anchor(buffer.data() + i);
            if (!FFilter.test(Slot(anchor)))
                continue;
            const auto candidates = FAnchors.find(anchor);
            if (candidates == FAnchors.end())
                continue;
            for (const std::size_t p : candidates->second) {
                const std::string& bytes = FPatterns[p].bytes;
                // Near the mapping's end the read is shorter, so a pattern must still fit in the
                // bytes got.
                if (i + bytes.size() <= length &&
                    std::memcmp(buffer.data() + i, bytes.data(), bytes.size()) == 0)
                    FFound.push_back({p, at + i, where + " at offset " + std::to_string(at + i - start)});
            }
        }
    }
}

TEnvironmentChanges KeepingFreedMemory(TEnvironmentChanges environment) {
#ifdef __SANITIZE_ADDRESS__
    // The sanitizer's allocator keeps freed blocks out of use for a while
    // (its quarantine, made large enough here for the whole run).
    const auto given = environment.find("ASAN_OPTIONS");
    const char* inherited = std::getenv("ASAN_OPTIONS");
    // Options given in environment win over the inherited ones; the quarantine size is appended
    // after either.
    const std::string options = given != environment.end() && given->second ? *given->second
                                : inherited                                 ? inherited
                                                                            : "";
    environment["ASAN_OPTIONS"] = options + ":quarantine_size_mb=4096";
#else
    // Freed blocks are never reused: what was not wiped stays to be found.
    environment["LD_PRELOAD"] = PreloadPath(QN_KEEP_FREED_MEMORY);
#endif
    return environment;
}

} // namespace qn::test
