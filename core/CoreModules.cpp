#include "core/CoreModules.h"

#include "core/BigInteger.h"
#include "core/Converters.h"

namespace qn {

void AddCoreModules(TModuleSequence& sequence) {
    // Each module of the core adds its start-up and shut-down here, in this order:
    // hash framework, object-identifier cache, digest registry, operating-system
    // random source, digest generator lock, secure random, big integers.
    sequence.Add({"hash byte order", [] { TConverters::InitializeByteOrder(); }, [] {}});
    sequence.Add({"TBigInteger", [] { TBigInteger::Boot(); }, [] { TBigInteger::Finalize(); }});
}

} // namespace qn
