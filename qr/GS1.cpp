/*
 * Holds the FNC1 type and passes the owner to NotifyChange whenever the type changes or is copied.
 */
#include "qr/GS1.h"

#include "qr/BarcodeComponent.h"

namespace qn {

void TGS1::SetFNC1Type(TFNC1Type type) {
    // Setting the current value again notifies nothing.
    if (type == FFNC1Type)
        return;
    FFNC1Type = type;
    NotifyChange(FBarcode);
}

void TGS1::Assign(const TGS1& source) {
    FFNC1Type = source.FFNC1Type;
    NotifyChange(FBarcode);
}

} // namespace qn
