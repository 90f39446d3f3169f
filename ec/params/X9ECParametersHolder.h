#pragma once

#include <memory>

#include "ec/params/IX9ECParametersHolder.h"
#include "platform/CriticalSection.h"

namespace qn {

// Creates a named curve's parameter set once, on the first GetParameters,
// through the holder's own CreateParameters, and keeps it. Invariant:
// Fparameters, once set, never changes. One class-wide lock serialises the
// check-and-create of all holders; it exists between CreateLock and
// DestroyLock (start-up and exit).
class TX9ECParametersHolder : public IX9ECParametersHolder {
  public:
    // A creation that raises passes the exception on and leaves the holder
    // empty, so the next call tries again.
    IX9ECParametersPtr GetParameters() override;

    static void CreateLock();
    static void DestroyLock();

  private:
    IX9ECParametersPtr Fparameters;
    static std::unique_ptr<TCriticalSection> HolderLock;
};

} // namespace qn
