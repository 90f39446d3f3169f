#pragma once

#include <sys/types.h>

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "tests/support/ChildProcess.h"

namespace qn::test {

// A run of bytes to look for in a process's memory, and what it stands for
// (a test's failure names that, never the bytes, which may be a key).
struct TPattern {
    std::string name;
    std::string bytes;
};

// One place where a pattern was found: the pattern's index, its address in
// the process, and the mapping with the offset in it.
struct TFound {
    std::size_t pattern = 0;
    std::uint64_t address = 0;
    std::string where;
};

// Finds the patterns in the writable memory of a process (heap, stacks,
// anonymous and data mappings) through /proc/<pid>/mem. Every pattern is at
// least 8 bytes long; each position of memory is tested against the first 8
// bytes of all patterns at once.
class TMemorySearch {
  public:
    explicit TMemorySearch(const std::vector<TPattern>& patterns);

    // Every place where a pattern occurs, in the order of the addresses.
    std::vector<TFound> In(pid_t pid);
    // Pattern name -> places where it was found.
    std::map<std::string, std::vector<std::string>> PlacesIn(pid_t pid);

    std::size_t bytesRead = 0;
    std::size_t mappings = 0;

  private:
    void SearchRange(int memory, std::uint64_t start, std::uint64_t end, const std::string& where);

    std::vector<TPattern> FPatterns;
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> FAnchors;
    std::bitset<(1u << 20)> FFilter;
    std::size_t FLongest = 0;
    std::vector<TFound> FFound;
};

// The environment of a process whose freed blocks are not reused for its
// whole run, so that what was not wiped when it was freed stays to be found:
// environment with the tests' allocator that never reuses preloaded, or
// under AddressSanitizer its quarantine made large enough.
TEnvironmentChanges KeepingFreedMemory(TEnvironmentChanges environment);

// The ThreadSanitizer build leaves the heap wipe out (its allocator must see
// every call itself), and its allocator cannot give way to one that keeps
// freed memory: there, no test of the wipe can show anything.
constexpr bool BuiltWithTheWipe =
#ifdef __SANITIZE_THREAD__
    false;
#else
    true;
#endif
constexpr const char* NoWipe = "the ThreadSanitizer build does not wipe the heap";

} // namespace qn::test
