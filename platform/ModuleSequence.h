#pragma once

#include <functional>
#include <string>
#include <vector>

namespace qn {

// One module's start-up and shut-down work.
struct TModule {
    std::string name;
    std::function<void()> initialize;
    std::function<void()> finalize;
};

// The program's modules in dependency order. Initialize runs them first to last;
// Finalize runs the ones that were initialised, last to first. The order is
// explicit: nothing depends on the order of static constructors across files.
class TModuleSequence {
  public:
    void Add(TModule module);
    void Initialize();
    void Finalize();
    const std::vector<TModule>& Modules() const { return FModules; }
    // How many modules are initialised: after a failed Initialize, the index
    // of the module that failed.
    std::size_t InitializedCount() const { return FInitialized; }

  private:
    std::vector<TModule> FModules;
    std::size_t FInitialized = 0;
};

// Initialises a sequence for one scope (a program run, a test run).
class TModuleScope {
  public:
    explicit TModuleScope(TModuleSequence& sequence) : FSequence(sequence) { FSequence.Initialize(); }
    ~TModuleScope() { FSequence.Finalize(); }
    TModuleScope(const TModuleScope&) = delete;
    TModuleScope& operator=(const TModuleScope&) = delete;

  private:
    TModuleSequence& FSequence;
};

} // namespace qn
