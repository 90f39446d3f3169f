#pragma once

#include <string>

namespace qn::test {

// Whether path lies on a memory file system (tmpfs or ramfs).
bool IsInMemory(const std::string& path);

// A new folder of mode 0700 on /dev/shm for a test, removed with everything
// in it when the object ends. Path() is empty when it could not be made
// (check it under ASSERT).
class TMemoryFolder {
  public:
    TMemoryFolder();
    ~TMemoryFolder();
    TMemoryFolder(const TMemoryFolder&) = delete;
    TMemoryFolder& operator=(const TMemoryFolder&) = delete;

    const std::string& Path() const { return FPath; }
    std::string Sub(const std::string& name) const { return FPath + "/" + name; }

  private:
    std::string FPath;
};

} // namespace qn::test
