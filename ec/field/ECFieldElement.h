#pragma once

#include <memory>

#include "ec/field/IECFieldElement.h"

namespace qn {

// The field-independent part of a field element: the operations that follow
// from the field's own arithmetic (bit queries, the composite products,
// repeated squaring, encoding, equality by value, hash and text). Concrete
// fields implement the rest. Elements must be owned by a shared pointer
// (std::make_shared): operations that return the element itself rely on it.
class TECFieldElement : public virtual IECFieldElement, public std::enable_shared_from_this<TECFieldElement> {
  public:
    std::int32_t GetBitLength() const override;
    bool GetIsOne() const override;
    bool GetIsZero() const override;

    IECFieldElementPtr MultiplyMinusProduct(const IECFieldElementPtr& b, const IECFieldElementPtr& x,
                                            const IECFieldElementPtr& y) const override;
    IECFieldElementPtr MultiplyPlusProduct(const IECFieldElementPtr& b, const IECFieldElementPtr& x,
                                           const IECFieldElementPtr& y) const override;
    IECFieldElementPtr SquareMinusProduct(const IECFieldElementPtr& x,
                                          const IECFieldElementPtr& y) const override;
    IECFieldElementPtr SquarePlusProduct(const IECFieldElementPtr& x,
                                         const IECFieldElementPtr& y) const override;
    IECFieldElementPtr SquarePow(std::int32_t pow) const override;
    bool TestBitZero() const override;

    bool Equals(const IECFieldElementPtr& other) const override;
    std::int32_t GetHashCode() const override;
    std::string ToString() const override;
    TBytes GetEncoded() const override;

    // The empty element list, for points whose coordinate system has no z.
    static const TECFieldElementArray& EmptyArray();

  protected:
    // This element as a shared pointer to the interface.
    IECFieldElementPtr Self() const;
};

} // namespace qn
