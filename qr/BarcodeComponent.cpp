#include "qr/BarcodeComponent.h"

namespace qn {

TBarcodeComponent::TBarcodeComponent()
    : FErrorInfo(std::make_unique<TEBarcodeException>(this)),
      FParams(std::make_unique<TBarcodeParams>(this)) {}

void TBarcodeComponent::SetBackgroundColor(TColor color) {
    if (color == FBackgroundColor)
        return;
    FBackgroundColor = color;
    UpdateBarcode();
}

void TBarcodeComponent::SetLinesColor(TColor color) {
    if (color == FLinesColor)
        return;
    FLinesColor = color;
    UpdateBarcode();
}

void TBarcodeComponent::SetOptions(const TBarcodeOptions& options) {
    if (options == FOptions)
        return;
    FOptions = options;
    UpdateBarcode();
}

void TBarcodeComponent::SetAngle(int angle) {
    if (angle == FAngle)
        return;
    // Down to a multiple of 90 and into one turn, both cut toward zero:
    // 100 gives 90, 450 gives 90, -90 stays -90.
    FAngle = ((angle / 90) * 90) % 360;
    UpdateBarcode();
}

void TBarcodeComponent::UpdateBarcode() {
    DoUpdate();
}

void TBarcodeComponent::DoUpdate() {
    if (OnUpdate)
        OnUpdate(*this);
}

void TBarcodeComponent::BarcodeRaise() {
    FErrorInfo->Execute();
}

void TBarcodeComponent::BarcodeRaiseStr(TEBarcodeExceptionCode err, const std::string& str, int hlp) {
    FErrorInfo->ExecuteStr(err, str, hlp);
}

void TBarcodeComponent::BarcodeRaise(TEBarcodeExceptionCode err, int idx, const std::string& str, int hlp) {
    FErrorInfo->Execute(err, idx, str, hlp);
}

void TBarcodeComponent::BarcodeRaise(TEBarcodeExceptionCode err, int p1, int p2) {
    FErrorInfo->Execute(err, p1, p2);
}

void TBarcodeComponent::BarcodeRaise(const TErrRecord& err) {
    FErrorInfo->Execute(err);
}

void TBarcodeComponent::BarcodeRaise(TEBarcodeExceptionCode err, std::span<const int> lengths, int hlp) {
    std::string text;
    for (int length : lengths) {
        if (!text.empty())
            text += ',';
        text += std::to_string(length);
    }
    FErrorInfo->ExecuteStr(err, text, hlp);
}

void NotifyChange(TBarcodeComponent* owner) {
    if (owner)
        owner->UpdateBarcode();
}

} // namespace qn
