/*
 * Holds the shared GOST R 34.11 digest identifier, which exists from Boot until Finalize sets it
 * to none.
 */
#include "core/asn1/CryptoProObjectIdentifiers.h"

#include "core/asn1/DerObjectIdentifier.h"

namespace qn {

IDerObjectIdentifierPtr TCryptoProObjectIdentifiers::GostR3411;

void TCryptoProObjectIdentifiers::Boot() {
    GostR3411 = std::make_shared<TDerObjectIdentifier>("1.2.643.2.2.9");
}

void TCryptoProObjectIdentifiers::Finalize() {
    GostR3411 = nullptr;
}

} // namespace qn
