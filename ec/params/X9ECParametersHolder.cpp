/*
 * Creates each holder's parameter set lazily and caches it under one class-wide lock; CreateLock
 * must run before the first GetParameters, and DestroyLock removes the lock at exit.
 */
#include "ec/params/X9ECParametersHolder.h"

#include <cassert>

namespace qn {

std::unique_ptr<TCriticalSection> TX9ECParametersHolder::HolderLock;

IX9ECParametersPtr TX9ECParametersHolder::GetParameters() {
    assert(HolderLock && "curve parameters are asked for only between start-up and exit");
    TCriticalSection::TScope scope(*HolderLock);
    if (!Fparameters)
        Fparameters = CreateParameters();
    return Fparameters;
}

void TX9ECParametersHolder::CreateLock() {
    HolderLock = std::make_unique<TCriticalSection>();
}

void TX9ECParametersHolder::DestroyLock() {
    HolderLock.reset();
}

} // namespace qn
