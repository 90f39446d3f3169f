#pragma once

#include <memory>
#include <string>

#include "qr/BarcodeTypes.h"
#include "qr/GS1.h"
#include "qr/QRParams.h"

namespace qn {

class TBarcodeComponent;

// The component's symbology settings: the headers a QR symbol may carry (ECI,
// structured append), the linear codes' ratio and zoom, and the GS1 and QR
// settings objects, which it owns. Every accepted change notifies the owning
// component, a non-owning back-reference that may be null.
class TBarcodeParams {
  public:
    explicit TBarcodeParams(TBarcodeComponent* parent);

    // The component whose error information the QR encoder reports through.
    TBarcodeComponent* BarcodeObject() const { return FParentBarcode; }

    // ECI designator of the QR ECI header; -1 for none.
    int ECI() const { return FECI; }
    void SetECI(int eci);
    // Structured append: this symbol's position and the number of symbols (1: none).
    int SegmentIndex() const { return FSegmentIndex; }
    void SetSegmentIndex(int index);
    int SegmentCount() const { return FSegmentCount; }
    void SetSegmentCount(int count);
    TRatio Ratio() const { return FRatio; }
    void SetRatio(TRatio ratio);
    // Pixels per bar unit of the linear codes; 0 means not used.
    double ZoomKoef() const { return FZoomKoef; }
    void SetZoomKoef(double zoom);
    const std::string& FileID() const { return FFileID; }
    void SetFileID(const std::string& id);

    TGS1& GS1() { return *FGS1; }
    const TGS1& GS1() const { return *FGS1; }
    TQRParams& QRCode() { return *FQrParams; }
    const TQRParams& QRCode() const { return *FQrParams; }

    // Copies the segment settings, the ECI and the GS1 and QR settings; the
    // ratio, zoom and file identifier stay. Then notifies.
    void Assign(const TBarcodeParams& source);

  private:
    void Changed();

    TBarcodeComponent* FParentBarcode; // not owned
    int FECI = -1;
    int FSegmentIndex = 0;
    int FSegmentCount = 1;
    TRatio FRatio = TRatio::ra20;
    double FZoomKoef = 0;
    std::unique_ptr<TGS1> FGS1;
    std::string FFileID;
    std::unique_ptr<TQRParams> FQrParams;
};

} // namespace qn
