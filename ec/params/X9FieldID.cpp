/*
 * Builds and reads X9.62 FieldID values. A prime field holds its characteristic as a DER integer.
 * A characteristic-two field holds a nested sequence of degree, basis identifier and basis
 * parameters, which CharacteristicTwoParameters builds. GetInstance wraps a decoded sequence
 * without checking its parameters.
 */
#include "ec/params/X9FieldID.h"

#include "core/asn1/DerInteger.h"
#include "core/asn1/DerObjectIdentifier.h"
#include "core/asn1/DerSequence.h"
#include "ec/params/X9ObjectIdentifiers.h"
#include "platform/Exceptions.h"

namespace qn {

TX9FieldID::TX9FieldID(const TBigInteger& primeP)
    : Fid(TX9ObjectIdentifiers::PrimeField), Fparameters(std::make_shared<TDerInteger>(primeP)) {}

TX9FieldID::TX9FieldID(std::int32_t m, std::int32_t k1, std::int32_t k2, std::int32_t k3)
    : Fid(TX9ObjectIdentifiers::CharacteristicTwoField),
      Fparameters(CharacteristicTwoParameters(m, k1, k2, k3)) {}

// Characteristic-two { m, basis, parameters } of X9.62: a trinomial basis
// carries k1, a pentanomial basis the sequence k1, k2, k3.
IAsn1EncodablePtr TX9FieldID::CharacteristicTwoParameters(std::int32_t m, std::int32_t k1, std::int32_t k2,
                                                          std::int32_t k3) {
    const bool trinomial = k2 == 0;
    // Worked: (233, 74, 0, 0) is a trinomial and (163, 3, 6, 7) a pentanomial, while (163, 6, 3,
    // 7) and (233, 74, 0, 5) raise.
    if (trinomial ? k3 != 0 : !(k1 < k2 && k2 < k3))
        throw EArgumentCryptoException("Inconsistent K Values");
    IAsn1EncodablePtr basis, parameters;
    if (trinomial) {
        basis = TX9ObjectIdentifiers::TPBasis;
        parameters = std::make_shared<TDerInteger>(k1);
    } else {
        basis = TX9ObjectIdentifiers::PPBasis;
        parameters = std::make_shared<TDerSequence>(std::vector<IAsn1EncodablePtr>{
            std::make_shared<TDerInteger>(k1), std::make_shared<TDerInteger>(k2),
            std::make_shared<TDerInteger>(k3)});
    }
    // For (233, 74) the result is SEQUENCE { 233, TPBasis, 74 }.
    return std::make_shared<TDerSequence>(
        std::vector<IAsn1EncodablePtr>{std::make_shared<TDerInteger>(m), basis, parameters});
}

IAsn1ObjectPtr TX9FieldID::ToAsn1Object() const {
    return std::make_shared<TDerSequence>(std::vector<IAsn1EncodablePtr>{Fid, Fparameters});
}

IX9FieldIDPtr TX9FieldID::GetInstance(const IAsn1EncodablePtr& obj) {
    if (auto fieldID = std::dynamic_pointer_cast<IX9FieldID>(obj))
        return fieldID;
    const TDerSequencePtr seq = TDerSequence::GetInstance(obj);
    if (!seq)
        return nullptr;
    // A sequence of any other length raises, while a null result from TDerSequence::GetInstance
    // returns null instead.
    if (seq->GetCount() != 2)
        throw EArgumentCryptoException("A field identifier holds a field type and its parameters");
    return std::shared_ptr<TX9FieldID>(
        new TX9FieldID(TDerObjectIdentifier::GetInstance((*seq)[0]), (*seq)[1]));
}

} // namespace qn
