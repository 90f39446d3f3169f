#include "qr/QRParams.h"

#include "qr/BarcodeComponent.h"
#include "qr/EBarcodeException.h"
#include "qr/StoreIfChanged.h"

namespace qn {
namespace {

// Micro QR has versions M1 to M4 and only four mask patterns (ISO/IEC 18004 7.8.2).
constexpr int MaxMicroVersion = 4;
constexpr int MaxVersion = 40;

bool MaskAccepted(int mask, bool micro) {
    if (mask == -1)
        return true;
    if (micro)
        return mask == 1 || mask == 4 || mask == 6 || mask == 7;
    return mask >= 0 && mask <= 7;
}

} // namespace

void TQRParams::Changed() {
    NotifyChange(FBarcode);
}

void TQRParams::SetEccLevel(TQrEccLevel level) {
    if (StoreIfChanged(FEccLevel, level))
        Changed();
}

void TQRParams::SetMode(TQrMode mode) {
    if (StoreIfChanged(FMode, mode))
        Changed();
}

void TQRParams::SetMicroQR(bool micro) {
    if (!StoreIfChanged(FMicroQR, micro))
        return;
    if (FVersion > MaxMicroVersion)
        FVersion = MaxMicroVersion;
    Changed();
}

void TQRParams::SetVersion(int version) {
    const int highest = FMicroQR ? MaxMicroVersion : MaxVersion;
    if (version < 0 || version > highest)
        return;
    if (StoreIfChanged(FVersion, version))
        Changed();
}

void TQRParams::SetMask(int mask) {
    if (mask == FMask)
        return;
    if (!MaskAccepted(mask, FMicroQR))
        throw EBarcodeException("QR code bad mask value");
    FMask = mask;
    Changed();
}

void TQRParams::SetFileName(const std::string& name) {
    if (StoreIfChanged(FFileName, name))
        Changed();
}

void TQRParams::SetChecksum(int checksum) {
    if (StoreIfChanged(FCheckSum, checksum))
        Changed();
}

void TQRParams::SetUsedEncoding(int version, TQrEccLevel level, bool micro, TQrMode mode) {
    FUsedVersion = version;
    FUsedEccLevel = level;
    FUsedMicroQR = micro;
    FUsedMode = mode;
}

void TQRParams::Assign(const TQRParams& source) {
    FEccLevel = source.FEccLevel;
    FMode = source.FMode;
    FMicroQR = source.FMicroQR;
    FVersion = source.FVersion;
    FMask = source.FMask;
    FFileName = source.FFileName;
    FCheckSum = source.FCheckSum;
    Changed();
}

} // namespace qn
