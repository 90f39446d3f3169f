#pragma once

#include <cstdint>

#include "core/asn1/Asn1Encodable.h"
#include "core/bigint/BigInteger.h"
#include "ec/params/IX9FieldID.h"

namespace qn {

// The identifier of a curve's field (ANSI X9.62, FieldID): prime-field with
// the characteristic p, or characteristic-two-field with the degree m and the
// reduction polynomial's middle exponents. Invariant: immutable once built.
class TX9FieldID : public TAsn1Encodable, public IX9FieldID {
  public:
    // The prime field of characteristic primeP.
    explicit TX9FieldID(const TBigInteger& primeP);
    // The field GF(2^m) reduced by x^m + x^k1 + 1 (k2 = k3 = 0, a trinomial)
    // or by x^m + x^k3 + x^k2 + x^k1 + 1 (k1 < k2 < k3, a pentanomial); any
    // other set raises EArgumentCryptoException.
    TX9FieldID(std::int32_t m, std::int32_t k1, std::int32_t k2 = 0, std::int32_t k3 = 0);

    IDerObjectIdentifierPtr GetIdentifier() const override { return Fid; }
    IAsn1EncodablePtr GetParameters() const override { return Fparameters; }
    // SEQUENCE { fieldType, parameters }.
    IAsn1ObjectPtr ToAsn1Object() const override;

    // None gives none, a field identifier itself; a sequence of a field type
    // and its parameters is read as one (the parameters are not checked
    // here). Anything else raises EArgumentCryptoException.
    static IX9FieldIDPtr GetInstance(const IAsn1EncodablePtr& obj);

  private:
    TX9FieldID(const IDerObjectIdentifierPtr& id, const IAsn1EncodablePtr& parameters)
        : Fid(id), Fparameters(parameters) {}

    static IAsn1EncodablePtr CharacteristicTwoParameters(std::int32_t m, std::int32_t k1, std::int32_t k2,
                                                         std::int32_t k3);

    IDerObjectIdentifierPtr Fid;
    IAsn1EncodablePtr Fparameters;
};

} // namespace qn
