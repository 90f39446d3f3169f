/*
 * Boot creates the SHA-1 identifier 1.3.14.3.2.26 and Finalize sets it back to null, so it is
 * empty outside that span.
 */
#include "core/asn1/OiwObjectIdentifiers.h"

#include "core/asn1/DerObjectIdentifier.h"

namespace qn {

IDerObjectIdentifierPtr TOiwObjectIdentifiers::IdSha1;

void TOiwObjectIdentifiers::Boot() {
    IdSha1 = std::make_shared<TDerObjectIdentifier>("1.3.14.3.2.26");
}

void TOiwObjectIdentifiers::Finalize() {
    IdSha1 = nullptr;
}

} // namespace qn
