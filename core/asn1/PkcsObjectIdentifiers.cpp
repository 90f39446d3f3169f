/*
 * Boot creates the MD2, MD4 and MD5 identifiers under 1.2.840.113549.2, and Finalize sets all
 * three back to null. They can therefore be read only between those two calls.
 */
#include "core/asn1/PkcsObjectIdentifiers.h"

#include "core/asn1/DerObjectIdentifier.h"

namespace qn {

IDerObjectIdentifierPtr TPkcsObjectIdentifiers::MD2, TPkcsObjectIdentifiers::MD4, TPkcsObjectIdentifiers::MD5;

void TPkcsObjectIdentifiers::Boot() {
    MD2 = std::make_shared<TDerObjectIdentifier>("1.2.840.113549.2.2");
    MD4 = std::make_shared<TDerObjectIdentifier>("1.2.840.113549.2.4");
    MD5 = std::make_shared<TDerObjectIdentifier>("1.2.840.113549.2.5");
}

void TPkcsObjectIdentifiers::Finalize() {
    MD2 = MD4 = MD5 = nullptr;
}

} // namespace qn
