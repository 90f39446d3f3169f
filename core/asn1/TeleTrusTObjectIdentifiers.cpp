#include "core/asn1/TeleTrusTObjectIdentifiers.h"

#include "core/asn1/DerObjectIdentifier.h"

namespace qn {

IDerObjectIdentifierPtr TTeleTrusTObjectIdentifiers::TeleTrusTAlgorithm,
    TTeleTrusTObjectIdentifiers::RipeMD160, TTeleTrusTObjectIdentifiers::RipeMD128,
    TTeleTrusTObjectIdentifiers::RipeMD256;

void TTeleTrusTObjectIdentifiers::Boot() {
    TeleTrusTAlgorithm = std::make_shared<TDerObjectIdentifier>("1.3.36.3");
    // The children are built from the arc's text, so TeleTrusTAlgorithm must be set first. For
    // example, RipeMD160 becomes 1.3.36.3.2.1.
    const std::string arc = TeleTrusTAlgorithm->GetId();
    RipeMD160 = std::make_shared<TDerObjectIdentifier>(arc + ".2.1");
    RipeMD128 = std::make_shared<TDerObjectIdentifier>(arc + ".2.2");
    RipeMD256 = std::make_shared<TDerObjectIdentifier>(arc + ".2.3");
}

void TTeleTrusTObjectIdentifiers::Finalize() {
    // The chained assignment sets all four pointers to null, from right to left.
    TeleTrusTAlgorithm = RipeMD160 = RipeMD128 = RipeMD256 = nullptr;
}

} // namespace qn
