#pragma once

#include <string>

namespace qn::test {

// Whether path lies on a memory file system (tmpfs or ramfs).
bool IsInMemory(const std::string& path);

// A new folder of mode 0700 on /dev/shm for a test, named
// <name>-<six random characters>, removed with everything in it when the
// object ends. Path() is empty when it could not be made (check it under
// ASSERT).
class TMemoryFolder {
  public:
    explicit TMemoryFolder(const std::string& name = "quillnest-test");
    ~TMemoryFolder();
    TMemoryFolder(const TMemoryFolder&) = delete;
    TMemoryFolder& operator=(const TMemoryFolder&) = delete;

    const std::string& Path() const { return FPath; }
    std::string Sub(const std::string& name) const { return FPath + "/" + name; }

  private:
    std::string FPath;
};

// Gives this process a runtime folder of its own for the rest of its life, as
// a desktop session does ($XDG_RUNTIME_DIR: a new folder of mode 0700 in
// memory, removed at exit), so that neither Qt nor the program under test
// falls back to a shared folder such as /tmp/runtime-<user>, or uses the
// session's folder of the person running the tests. Its children inherit it.
void UsePrivateRuntimeFolder();

} // namespace qn::test
