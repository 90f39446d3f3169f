#pragma once

#include "qr/BarcodeTypes.h"

namespace qn {

class TBarcodeComponent;

// The GS1 settings of the component; a QR symbol reads only the FNC1 type.
// The owning component is a non-owning back-reference and may be null.
class TGS1 {
  public:
    explicit TGS1(TBarcodeComponent* barcode) : FBarcode(barcode) {}

    TFNC1Type FNC1Type() const { return FFNC1Type; }
    void SetFNC1Type(TFNC1Type type);
    void Assign(const TGS1& source);

  private:
    TBarcodeComponent* FBarcode; // not owned
    TFNC1Type FFNC1Type = TFNC1Type::fnc1None;
};

} // namespace qn
