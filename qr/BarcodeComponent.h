#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "qr/BarcodeParams.h"
#include "qr/BarcodeSymbologyInfo.h"
#include "qr/BarcodeTypes.h"
#include "qr/ModuleMatrix.h"
#include "qr/TEBarcodeException.h"

namespace qn {

class TBarcodeComponent;

// An event that tells its handler which component changed.
using TNotifyEvent = std::function<void(TBarcodeComponent& sender)>;

// The barcode component: a text and the settings of one symbology, from which
// every paint computes the symbol anew and paints it into a rectangle of any
// canvas. A failure of the encoding is drawn as an error box in the rectangle
// (as its error information's mode says) instead of leaving the paint.
// It owns its parameters, error information and module matrix; the first two
// point back at it without owning it, so the component is neither copied nor
// moved.
class TBarcodeComponent {
  public:
    TBarcodeComponent();
    // A component inside a visual host, which hears of every change through
    // parentUpdate.
    explicit TBarcodeComponent(TNotifyEvent parentUpdate);
    ~TBarcodeComponent();
    TBarcodeComponent(const TBarcodeComponent&) = delete;
    TBarcodeComponent& operator=(const TBarcodeComponent&) = delete;

    // The text to encode; storing another text notifies, the same text does
    // nothing. The encoding happens at the next paint. The texts may be
    // secrets (a wallet's private keys): a text the component lets go of, and
    // its working copy in an encoding, is wiped.
    const std::u16string& BarCode() const { return FBarCode; }
    void SetBarCode(const std::u16string& text);

    TBarcodeSymbology BarcodeSymbology() const { return FBarcodeSymbology; }
    // Another symbology puts its sample text in place; an unsupported one
    // raises erNotSupported with its name and changes nothing.
    void SetBarcodeSymbology(TBarcodeSymbology symbology);
    // The record of the current symbology.
    const TBarCodeInfo& BI() const { return BarcodeInfo(FBarcodeSymbology); }

    TColor BackgroundColor() const { return FBackgroundColor; }
    void SetBackgroundColor(TColor color);
    TColor LinesColor() const { return FLinesColor; }
    void SetLinesColor(TColor color);
    const TBarcodeOptions& Options() const { return FOptions; }
    void SetOptions(const TBarcodeOptions& options);
    // Degrees: a multiple of 90 between -270 and 270.
    int Angle() const { return FAngle; }
    void SetAngle(int angle);
    // Caption sizing and module width of the linear symbologies; kept, not used
    // by QR codes.
    bool FontAutoSize() const { return FFontAutoSize; }
    double CharWidth() const { return FCharWidth; }
    void SetCharWidth(double width);

    TBarcodeParams& Params() { return *FParams; }
    const TBarcodeParams& Params() const { return *FParams; }
    // Copies the settings of params into the parameters this component owns.
    void SetParams(const TBarcodeParams& params);
    TEBarcodeException& ErrorInfo() { return *FErrorInfo; }
    const TEBarcodeException& ErrorInfo() const { return *FErrorInfo; }
    // Takes the mode of errorInfo.
    void SetErrorInfo(const TEBarcodeException& errorInfo);
    // The symbol of the last successful encoding.
    TModuleMatrix& Pixels() { return FPixels; }
    const TModuleMatrix& Pixels() const { return FPixels; }
    // The bar lines of the last calculation; one empty line for a QR code.
    const std::vector<std::u16string>& Bars() const { return FBars; }

    // Fires after every change of a setting.
    TNotifyEvent OnUpdate;
    // Fires after the text changed.
    TNotifyEvent OnChangeBarCode;
    // Fires after the symbology changed.
    TNotifyEvent OnChangeTypCode;

    // Paints the symbol of the text into r. Brush, font and pen of the canvas
    // are as before afterwards, also when an exception leaves; the background
    // mode is not restored. A failure of the barcode family is handled by the
    // error information (the error box in r under emDrawErrorString); other
    // exceptions pass.
    void PaintBarCode(TCanvas& canvas, const TRect& r);
    // Does nothing: the component paints into device rectangles only.
    void PaintBarCodeMM(TCanvas& canvas, double left, double top, double width, double height);

    // Computes the symbol of the component's text (BarCode) after checking
    // it: for a QR code it fills Pixels and leaves one empty bar line; returns
    // the first bar line.
    std::u16string CalcBars();
    // Whether the symbology accepts text; raises erEmptyCode for an empty text
    // and erCharOutOfSet for a character outside the symbology's set.
    bool CheckBarCode(const std::u16string& text);
    bool CheckCharSet(const std::u16string& text);
    std::u16string GetSetOfChars() const;
    // The text as the symbol carries it after the GS1 settings.
    std::u16string SolveGS1() const;

    void UpdateBarcode();

    // Each stores the failure in ErrorInfo and raises EBarcodeException.
    [[noreturn]] void BarcodeRaise();
    [[noreturn]] void BarcodeRaiseStr(TEBarcodeExceptionCode err, const std::string& str, int hlp);
    [[noreturn]] void BarcodeRaise(TEBarcodeExceptionCode err, int idx, const std::string& str, int hlp);
    [[noreturn]] void BarcodeRaise(TEBarcodeExceptionCode err, int p1, int p2);
    [[noreturn]] void BarcodeRaise(const TErrRecord& err);
    // The lengths joined as decimal numbers separated by "," become the text.
    [[noreturn]] void BarcodeRaise(TEBarcodeExceptionCode err, std::span<const int> lengths, int hlp);
    // The code with index 0, no text and help index 0.
    [[noreturn]] void BarcodeRaise(TEBarcodeExceptionCode err);

  private:
    void PaintBarCodeInternal(TCanvas& canvas, TRect r);
    void PaintBackground(TCanvas& canvas, const TRect& r);
    void DoUpdate();

    std::unique_ptr<TEBarcodeException> FErrorInfo;
    std::u16string FBarCode = u"9771210107001";
    TBarcodeSymbology FBarcodeSymbology = TBarcodeSymbology::bcEan13;
    TColor FLinesColor = clBlack;
    bool FFontAutoSize = true;
    TColor FBackgroundColor = clWhite;
    int FAngle = 0;
    std::vector<std::u16string> FBars;
    std::unique_ptr<TBarcodeParams> FParams;
    TBarcodeOptions FOptions{TBarcodeOption::boStartStopLines, TBarcodeOption::boAutoCheckDigit,
                             TBarcodeOption::boAddLeadingZero, TBarcodeOption::boAutoSecurity,
                             TBarcodeOption::boNoUpdateAfterSymbologyChange};
    TModuleMatrix FPixels;
    TNotifyEvent FOnUpdateBarcodeParent;
    double FCharWidth = 0;
};

// Paints the component's symbol into r; nothing without a component.
void PaintBarCodeRect(TCanvas& canvas, const TRect& r, TBarcodeComponent* component);

// The QR branch of CalcBars: encodes the component's text with its settings,
// lays the symbol out in its Pixels and records the values used. Always 1.
int GenerateQRCode(TBarcodeComponent& component);

// Tells a component that one of its settings objects changed; nothing for null.
void NotifyChange(TBarcodeComponent* owner);

} // namespace qn
