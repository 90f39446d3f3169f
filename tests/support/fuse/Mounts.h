#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace qn::test {

// File systems of the test's own, mounted on new folders for the life of
// the object (the tests run as root). Path() is empty when the mount failed;
// Error() then says why.

// A memory file system: a second medium, distinct from the folder it is in.
class TTmpfsMount {
  public:
    TTmpfsMount();
    ~TTmpfsMount();
    TTmpfsMount(const TTmpfsMount&) = delete;
    TTmpfsMount& operator=(const TTmpfsMount&) = delete;

    const std::string& Path() const { return FPath; }
    const std::string& Error() const { return FError; }

  private:
    std::string FPath;
    std::string FError;
};

// The faulty file system of support/fuse/FaultyFileSystem.cpp with the given
// options (such as "--fail-folder-sync"), over a backing folder of its own.
class TFaultyMount {
  public:
    explicit TFaultyMount(const std::vector<std::string>& options);
    ~TFaultyMount();
    TFaultyMount(const TFaultyMount&) = delete;
    TFaultyMount& operator=(const TFaultyMount&) = delete;

    const std::string& Path() const { return FPath; }
    const std::string& Error() const { return FError; }

  private:
    std::string FBacking;
    std::string FMountPoint;
    std::string FPath;
    std::string FError;
    pid_t FPid = -1;
};

} // namespace qn::test
