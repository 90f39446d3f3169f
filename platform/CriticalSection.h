#pragma once

#include <mutex>

namespace qn {

// A re-entrant lock: the thread that holds it may take it again.
class TCriticalSection {
  public:
    void Acquire() { FMutex.lock(); }
    void Release() { FMutex.unlock(); }

    // Holds the lock for one scope and releases it also when an exception passes.
    class TScope {
      public:
        explicit TScope(TCriticalSection& section) : FLock(section.FMutex) {}

      private:
        std::lock_guard<std::recursive_mutex> FLock;
    };

  private:
    std::recursive_mutex FMutex;
};

} // namespace qn
