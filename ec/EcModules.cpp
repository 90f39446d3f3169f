#include "ec/EcModules.h"

#include "ec/ECCurve.h"
#include "ec/FiniteFields.h"

namespace qn {

void AddEcModules(TModuleSequence& sequence) {
    // In this order: word-array inversion, field elements, shared prime fields,
    // curve lock, identifier tables and parameter-holder lock, named curves.
    sequence.Add({"shared prime fields", TFiniteFields::Initialize, TFiniteFields::Finalize});
    sequence.Add({"curve lock", TECCurve::InitializeCurveLock, TECCurve::FinalizeCurveLock});
}

} // namespace qn
