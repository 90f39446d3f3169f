#include "platform/ModuleSequence.h"

namespace qn {

void TModuleSequence::Add(TModule module) {
    FModules.push_back(std::move(module));
}

void TModuleSequence::Initialize() {
    // A module that fails leaves the ones before it initialised, so that
    // Finalize can still release them.
    while (FInitialized < FModules.size()) {
        if (FModules[FInitialized].initialize)
            FModules[FInitialized].initialize();
        ++FInitialized;
    }
}

void TModuleSequence::Finalize() {
    while (FInitialized > 0) {
        --FInitialized;
        if (FModules[FInitialized].finalize)
            FModules[FInitialized].finalize();
    }
}

} // namespace qn
