#include "ec/EcModules.h"

namespace qn {

void AddEcModules(TModuleSequence& sequence) {
    // In this order: word-array inversion, field elements, shared prime fields,
    // curve lock, identifier tables and parameter-holder lock, named curves.
    (void)sequence;
}

} // namespace qn
