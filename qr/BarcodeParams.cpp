/*
 * Holds the encoding settings of one barcode component. Each setter stores its value and calls
 * Changed only when StoreIfChanged reports a change, and Changed passes that on to the owning
 * component's UpdateBarcode.
 */
#include "qr/BarcodeParams.h"

#include "qr/BarcodeComponent.h"
#include "qr/StoreIfChanged.h"

namespace qn {
// The parent is not owned, and a null parent makes Changed do nothing.
TBarcodeParams::TBarcodeParams(TBarcodeComponent* parent)
    : FParentBarcode(parent), FGS1(std::make_unique<TGS1>(parent)),
      FQrParams(std::make_unique<TQRParams>(parent)) {}

void TBarcodeParams::Changed() {
    NotifyChange(FParentBarcode);
}

void TBarcodeParams::SetECI(int eci) {
    if (StoreIfChanged(FECI, eci))
        Changed();
}

void TBarcodeParams::SetSegmentIndex(int index) {
    if (StoreIfChanged(FSegmentIndex, index))
        Changed();
}

void TBarcodeParams::SetSegmentCount(int count) {
    if (StoreIfChanged(FSegmentCount, count))
        Changed();
}

void TBarcodeParams::SetRatio(TRatio ratio) {
    if (StoreIfChanged(FRatio, ratio))
        Changed();
}

void TBarcodeParams::SetZoomKoef(double zoom) {
    if (StoreIfChanged(FZoomKoef, zoom))
        Changed();
}

void TBarcodeParams::SetFileID(const std::string& id) {
    if (StoreIfChanged(FFileID, id))
        Changed();
}

// Only the segment fields, ECI, GS1 and QR settings are copied; ratio, zoom and file ID stay.
// Changed runs once, even when nothing differed.
void TBarcodeParams::Assign(const TBarcodeParams& source) {
    FSegmentCount = source.FSegmentCount;
    FSegmentIndex = source.FSegmentIndex;
    FECI = source.FECI;
    FGS1->Assign(*source.FGS1);
    FQrParams->Assign(*source.FQrParams);
    Changed();
}

} // namespace qn
