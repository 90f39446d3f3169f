#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>

#include "platform/Canvas.h"
#include "qr/BarcodeParams.h"
#include "qr/BarcodeTypes.h"
#include "qr/TEBarcodeException.h"

namespace qn {

class TBarcodeComponent;

// An event that tells its handler which component changed.
using TNotifyEvent = std::function<void(TBarcodeComponent& sender)>;

// The barcode component: its drawing settings, its parameter holder, its error
// information and the change notification that the settings objects call.
// It owns its parameters and error information, which point back at it without
// owning it; it is neither copied nor moved, so those pointers stay valid.
class TBarcodeComponent {
  public:
    TBarcodeComponent();
    TBarcodeComponent(const TBarcodeComponent&) = delete;
    TBarcodeComponent& operator=(const TBarcodeComponent&) = delete;

    TColor BackgroundColor() const { return FBackgroundColor; }
    void SetBackgroundColor(TColor color);
    TColor LinesColor() const { return FLinesColor; }
    void SetLinesColor(TColor color);
    const TBarcodeOptions& Options() const { return FOptions; }
    void SetOptions(const TBarcodeOptions& options);
    // Degrees: a multiple of 90 between -270 and 270.
    int Angle() const { return FAngle; }
    void SetAngle(int angle);

    TBarcodeParams& Params() { return *FParams; }
    const TBarcodeParams& Params() const { return *FParams; }
    TEBarcodeException& ErrorInfo() { return *FErrorInfo; }
    const TEBarcodeException& ErrorInfo() const { return *FErrorInfo; }

    // Fires after every change of a setting.
    TNotifyEvent OnUpdate;

    void UpdateBarcode();

    // Each stores the failure in ErrorInfo and raises EBarcodeException.
    [[noreturn]] void BarcodeRaise();
    [[noreturn]] void BarcodeRaiseStr(TEBarcodeExceptionCode err, const std::string& str, int hlp);
    [[noreturn]] void BarcodeRaise(TEBarcodeExceptionCode err, int idx, const std::string& str, int hlp);
    [[noreturn]] void BarcodeRaise(TEBarcodeExceptionCode err, int p1, int p2);
    [[noreturn]] void BarcodeRaise(const TErrRecord& err);
    // The lengths joined as decimal numbers separated by "," become the text.
    [[noreturn]] void BarcodeRaise(TEBarcodeExceptionCode err, std::span<const int> lengths, int hlp);

  private:
    void DoUpdate();

    std::unique_ptr<TEBarcodeException> FErrorInfo;
    std::unique_ptr<TBarcodeParams> FParams;
    TColor FLinesColor = clBlack;
    TColor FBackgroundColor = clWhite;
    int FAngle = 0;
    TBarcodeOptions FOptions{TBarcodeOption::boStartStopLines, TBarcodeOption::boAutoCheckDigit,
                             TBarcodeOption::boAddLeadingZero, TBarcodeOption::boAutoSecurity,
                             TBarcodeOption::boNoUpdateAfterSymbologyChange};
};

// Tells a component that one of its settings objects changed; nothing for null.
void NotifyChange(TBarcodeComponent* owner);

} // namespace qn
