#include "ec/EcModules.h"

#include "ec/curve/ECCurve.h"
#include "ec/field/FiniteFields.h"
#include "ec/field/Mod.h"
#include "ec/params/SecNamedCurves.h"
#include "ec/params/SecObjectIdentifiers.h"
#include "ec/params/X9ECParametersHolder.h"
#include "ec/params/X9ObjectIdentifiers.h"

namespace qn {

void AddEcModules(TModuleSequence& sequence) {
    // In this order: word-array inversion, field elements, shared prime fields,
    // curve lock, identifier tables and parameter-holder lock, named curves.
    // The field elements' empty list is a constant built on first use and
    // needs no start-up of its own.
    sequence.Add({"word-array inversion", &TMod::Boot, &TMod::Finalize});
    sequence.Add({"shared prime fields", TFiniteFields::Initialize, TFiniteFields::Finalize});
    sequence.Add({"curve lock", TECCurve::InitializeCurveLock, TECCurve::FinalizeCurveLock});
    // The tables are built once; the SEC table shares two X9.62 objects, so
    // the X9.62 table comes first.
    sequence.Add({"X9.62 identifiers", &TX9ObjectIdentifiers::Boot, &TX9ObjectIdentifiers::Finalize});
    sequence.Add({"SEC 2 identifiers", &TSecObjectIdentifiers::Boot, &TSecObjectIdentifiers::Finalize});
    sequence.Add({"curve parameter holders' lock", &TX9ECParametersHolder::CreateLock,
                  &TX9ECParametersHolder::DestroyLock});
    // Registers the curves under the SEC table's identifier objects as they
    // stand; it does not rebuild the table.
    sequence.Add({"named curves", &TSecNamedCurves::Boot, &TSecNamedCurves::Finalize});
}

} // namespace qn
