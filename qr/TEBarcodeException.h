#pragma once

#include <string>

#include "platform/Canvas.h"
#include "platform/Geometry.h"

namespace qn {

class TBarcodeComponent;

// The barcode component's error codes; each has one message (ExceptionString).
enum class TEBarcodeExceptionCode : int {
    erOK,
    erNotSupported,
    erMustBe,
    erErrorInBarCode,
    erCharOutOfSet,
    erSmallPaintBox,
    erOutOfSecurityBox,
    erBarcodeLengthInvalid,
    erBarcodeLengthRange,
    erFirstCharMustBeZero,
    erCharMustBeSpace,
    erCountCharMustBeEven,
    erEmptyCode,
    erBadPrefix,
    erBadSuffix,
    erCode16KMode,
    er2DBadColCount,
    er2DBadRowCount,
    er2DOutOfSymbolSpace,
    erCPCBadCode,
    erBarcodeValueOutOfRange,
    erItalianPharmaBad,
    erNumericBarcode,
    erNumericRange,
    erNoSymbology,
    erOutOfMaxCapacity,
    erGS1,
    erGS1_AI_MustBeInteger,
    erGS1_AI_NotFound,
    erGS1_BadValueLength,
    erGS1_ValueMustBeInteger,
};

// What the component's paint does with a failure.
enum class TEBarcodeExceptionMode : int {
    emStandardRaise,
    emDrawErrorString,
    emPaintRedCross,
    emPaintRedBrush,
    emSilent,
    emExtendedRaise,
    emHideIfEmpty,
    emHideOnError,
};

// The parts of the error graphic: the pale green box with a red border, a red
// cross over it, a red diagonal hatch, the message.
struct TGrShapes {
    bool gsBorder = false;
    bool gsCross = false;
    bool gsBrush = false;
    bool gsMSG = false;
};

// A failure as an error source describes it: the code, the 1-based position and
// the offending character, two numbers and a text.
struct TErrRecord {
    TEBarcodeExceptionCode Err = TEBarcodeExceptionCode::erOK;
    int Position = 0;
    char16_t Char = 0;
    int Par1 = 0;
    int Par2 = 0;
    std::string StrPar;
};

// The component's error information: the code and parameters of the last
// failure, from which the message is formed. Each Execute stores its arguments
// and raises EBarcodeException with ExceptionString; none returns.
// The owning component is a non-owning back-reference (it owns this object); it
// may be null for an error information that belongs to no component.
class TEBarcodeException {
  public:
    explicit TEBarcodeException(TBarcodeComponent* barcode);

    TEBarcodeExceptionMode Mode() const { return FMode; }
    // Stores the mode and notifies the component, also when the mode is unchanged.
    void SetMode(TEBarcodeExceptionMode mode);

    TEBarcodeExceptionCode Code() const { return FCode; }
    int Idx() const { return FIdx; }
    int Par1() const { return FPar1; }
    int Par2() const { return FPar2; }
    // UTF-8: an offending character, a name, a list.
    const std::string& ErrorChar() const { return FErrorChar; }
    int HelpIndex() const { return FHelpIndex; }

    // Back to "no failure": erOK, index -1, both numbers 1, no text, help 0.
    void Init();

    // Takes the mode of source (and notifies).
    void Assign(const TEBarcodeException& source);

    // The message of Code formatted with its parameters.
    std::string ExceptionString() const;
    // The owning component's symbology name and enumeration name before the
    // message: "QR Code( bcQRCode ) : " CR LF CR LF "Empty code.".
    std::string ExceptionStringFull() const;

    // What a failed paint does, by Mode: draws the error graphic of the failure
    // into rect, raises Exception with the full message (emStandardRaise) or
    // EAbort (emExtendedRaise), or nothing. raised is the message the failure
    // was raised with; it is shown when the code is still erOK, that is, when
    // the failure did not go through this object.
    void HandleException(TCanvas& canvas, const TRect& rect, const std::string& raised);
    // Draws the shapes of t into r; the message in up to three lines centred on
    // r's centre, turned by the component's angle.
    void ErrorGraphic(TCanvas& canvas, const TRect& r, const std::string& msg, TGrShapes t) const;
    // Raises the silent abort.
    [[noreturn]] static void RaiseAbort();

    [[noreturn]] void Execute() const;
    [[noreturn]] void ExecuteStr(TEBarcodeExceptionCode err, const std::string& str, int hlp);
    [[noreturn]] void Execute(TEBarcodeExceptionCode err, int idx, const std::string& str, int hlp);
    [[noreturn]] void Execute(TEBarcodeExceptionCode err, int p1, int p2);
    [[noreturn]] void Execute(const TErrRecord& err);

  private:
    std::string FullMessage(const std::string& message) const;
    void DrawMessage(TCanvas& canvas, const TRect& r, std::u16string_view msg, bool onHatch) const;

    TBarcodeComponent* FBarcode; // not owned
    TEBarcodeExceptionMode FMode = TEBarcodeExceptionMode::emDrawErrorString;
    TEBarcodeExceptionCode FCode = TEBarcodeExceptionCode::erOK;
    int FIdx = -1;
    int FPar1 = 1;
    int FPar2 = 1;
    std::string FErrorChar;
    int FHelpIndex = 0;
};

} // namespace qn
