#include "ec/EcModules.h"

#include "ec/ECCurve.h"
#include "ec/FiniteFields.h"
#include "ec/Mod.h"

namespace qn {

void AddEcModules(TModuleSequence& sequence) {
    // In this order: word-array inversion, field elements, shared prime fields,
    // curve lock, identifier tables and parameter-holder lock, named curves.
    // The field elements' empty list is a constant built on first use and
    // needs no start-up of its own.
    sequence.Add({"word-array inversion", &TMod::Boot, &TMod::Finalize});
    sequence.Add({"shared prime fields", TFiniteFields::Initialize, TFiniteFields::Finalize});
    sequence.Add({"curve lock", TECCurve::InitializeCurveLock, TECCurve::FinalizeCurveLock});
}

} // namespace qn
