#pragma once

#include <string>

#include "qr/BarcodeTypes.h"

namespace qn {

class TBarcodeComponent;

// The QR settings of the component, and the values the last successful encoding
// used. Every accepted change notifies the owning component (a non-owning
// back-reference that may be null).
// Invariants: Version is 0 (automatic) or 1 to 40, at most 4 with MicroQR;
// Mask is -1 (automatic) or 0 to 7, with MicroQR one of 1, 4, 6, 7.
class TQRParams {
  public:
    explicit TQRParams(TBarcodeComponent* barcode) : FBarcode(barcode) {}

    TQrEccLevel EccLevel() const { return FEccLevel; }
    void SetEccLevel(TQrEccLevel level);
    TQrMode Mode() const { return FMode; }
    void SetMode(TQrMode mode);
    bool MicroQR() const { return FMicroQR; }
    // Switching Micro QR on or off brings a Version above 4 down to 4.
    void SetMicroQR(bool micro);
    int Version() const { return FVersion; }
    // A version outside the accepted range is ignored, without notification.
    void SetVersion(int version);
    int Mask() const { return FMask; }
    // A mask outside the accepted set raises EBarcodeException "QR code bad mask value".
    void SetMask(int mask);
    const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& name);
    // The parity byte of a structured append header.
    int Checksum() const { return FCheckSum; }
    void SetChecksum(int checksum);

    int UsedVersion() const { return FUsedVersion; }
    int UsedMask() const { return FUsedMask; }
    bool UsedMicroQR() const { return FUsedMicroQR; }
    TQrMode UsedMode() const { return FUsedMode; }
    TQrEccLevel UsedECCLevel() const { return FUsedEccLevel; }
    // Written after each successful encoding: all but the mask before the
    // matrix is built, the mask after it (the layout may choose it).
    void SetUsedEncoding(int version, TQrEccLevel level, bool micro, TQrMode mode);
    void SetUsedMask(int mask) { FUsedMask = mask; }

    // Copies the settings, not the used values, then notifies.
    void Assign(const TQRParams& source);

  private:
    void Changed();

    TBarcodeComponent* FBarcode; // not owned
    TQrMode FMode = TQrMode::QrAutomatic;
    bool FMicroQR = false;
    TQrEccLevel FEccLevel = TQrEccLevel::QrEccLevelM;
    int FVersion = 0;
    int FMask = 0;
    std::string FFileName;
    int FCheckSum = 0;
    int FUsedVersion = 0;
    int FUsedMask = 0;
    bool FUsedMicroQR = false;
    TQrMode FUsedMode = TQrMode::QrAutomatic;
    TQrEccLevel FUsedEccLevel = TQrEccLevel::QrEccLevelL;
};

} // namespace qn
