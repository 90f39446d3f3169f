/*
 * Builds the barcode component's error messages, raises them, and handles a failed paint according
 * to the mode. Each Execute overload stores its arguments in the fields, then the argument-less
 * Execute formats the message of FCode and throws EBarcodeException. The format takes the Messages
 * entry at FCode's position, and TMessageArgs picks which fields fill its directives and in what
 * order. HandleException later reads the same fields: while FCode is still erOK it shows the text
 * it was given instead. ErrorGraphic paints the box, the cross or the hatch, and then DrawMessage
 * writes the text turned by the component's angle.
 */
#include "qr/TEBarcodeException.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/Format.h"
#include "platform/Numeric.h"
#include "platform/Utf.h"
#include "qr/BarcodeComponent.h"
#include "qr/BarcodeGeometry.h"
#include "qr/EBarcodeException.h"

namespace qn {
namespace {

// Which parameters a message takes, in the order of its directives.
enum class TMessageArgs { None, Idx, ErrorChar, IdxErrorChar, ErrorCharIdx, Pars };

// Text is a printf-style pattern and Args names the fields that feed its directives, so the two
// must agree in count, type and order.
struct TMessage {
    std::string_view Text;
    TMessageArgs Args;
};

// One message per error code, in the order of TEBarcodeExceptionCode. The texts
// are fixed strings, misspellings and odd blanks included: the error box shows
// them and callers compare them letter for letter, so none is corrected here.
constexpr std::array<TMessage, 31> Messages = {{
    {"O.K", TMessageArgs::None},
    {"%s is not supported.", TMessageArgs::ErrorChar},
    {"Char(s) at(from) position %d must be (equal or in range) %s", TMessageArgs::IdxErrorChar},
    {"Unspecified error, no code generated", TMessageArgs::None},
    {"Unvailable char for this barcode symbology (%d.char - %s)", TMessageArgs::IdxErrorChar},
    {"Rectangle for painting is very small.", TMessageArgs::None},
    {"Rectangle for secure painting is very small.", TMessageArgs::None},
    {"Invalid length of barcode, must be in [%s].", TMessageArgs::ErrorChar},
    {"Invalid length of barcode, must be between %d and %d.", TMessageArgs::Pars},
    {"ITF14 - first char must be 0.", TMessageArgs::None},
    {"%d. char must be space or - (for EAN/UPC family)", TMessageArgs::Idx},
    {"2of5 Interleaved/ITF - count of digits must be even", TMessageArgs::None},
    {"Empty code.", TMessageArgs::None},
    {"Bad barcode prefix, must  be %s", TMessageArgs::ErrorChar},
    {"Bad barcode sufix , must  be %s", TMessageArgs::ErrorChar},
    {"Mode Code16K must be -1 for automatic mode selection or between 0..6", TMessageArgs::None},
    {"Bad columns count, you have %d, must be 0 or in %s .", TMessageArgs::IdxErrorChar},
    {"Bad rows count, you have %d, must be 0 or in %s .", TMessageArgs::IdxErrorChar},
    {"Symbol data capacity is smaller than you need.\rNeed/Have codewords : (%s).", TMessageArgs::ErrorChar},
    {"Error in CPC/Postbar code %s at %d position.", TMessageArgs::ErrorCharIdx},
    {"Barcode value must be between %d and %d", TMessageArgs::Pars},
    {"Italian Pharmacode value bad.\rMust be in format ANNNNNNNN .", TMessageArgs::None},
    {"Barcode symbology is accept only digits.", TMessageArgs::None},
    {"Chars from position %d to %d must be digits.", TMessageArgs::Pars},
    {"Empty barcode.", TMessageArgs::None},
    {"Max.codeword capacity ( %d codewords) overcome.", TMessageArgs::Idx},
    {"Error in GS1 syntax", TMessageArgs::None},
    {"GS1 Application identifier must be integer", TMessageArgs::None},
    {"GS1 unknown Application identifier", TMessageArgs::None},
    {"Value length must be between %d and %d", TMessageArgs::Pars},
    {"Value must be integer", TMessageArgs::None},
}};

// The error box's pale green.
constexpr TColor ErrorBoxColour = 0xC0DCC0;

} // namespace

// Init writes the same values as the member initializers, so a new object reads as "no failure";
// FMode keeps its initializer, emDrawErrorString.
TEBarcodeException::TEBarcodeException(TBarcodeComponent* barcode) : FBarcode(barcode) {
    Init();
}

void TEBarcodeException::SetMode(TEBarcodeExceptionMode mode) {
    FMode = mode;
    NotifyChange(FBarcode);
}

// FMode is not reset, so a chosen error mode survives a reset of the failure.
void TEBarcodeException::Init() {
    FCode = TEBarcodeExceptionCode::erOK;
    FIdx = -1;
    FPar1 = 1;
    FPar2 = 1;
    FErrorChar.clear();
    FHelpIndex = 0;
}

std::string TEBarcodeException::ExceptionString() const {
    // at() throws std::out_of_range for a code past the 31 entries. For example, erEmptyCode is
    // the thirteenth enumerator (12), and Messages[12] is "Empty code.", taken with
    // TMessageArgs::None.
    const TMessage& message = Messages.at(std::size_t(FCode));
    switch (message.Args) {
    case TMessageArgs::None:
        return std::string(message.Text);
    case TMessageArgs::Idx:
        return Format(message.Text, FIdx);
    case TMessageArgs::ErrorChar:
        return Format(message.Text, FErrorChar);
    case TMessageArgs::IdxErrorChar:
        // For example, erBarcodeLengthRange uses Pars instead: with FPar1 8 and FPar2 13 it gives
        // "Invalid length of barcode, must be between 8 and 13.".
        return Format(message.Text, FIdx, FErrorChar);
    case TMessageArgs::ErrorCharIdx:
        return Format(message.Text, FErrorChar, FIdx);
    case TMessageArgs::Pars:
        return Format(message.Text, FPar1, FPar2);
    }
    // Reached only for an Args value outside the listed enumerators; the pattern is then returned
    // unformatted.
    return std::string(message.Text);
}

void TEBarcodeException::Execute() const {
    throw EBarcodeException(ExceptionString());
}

// FIdx and both numbers keep their earlier values, so this suits only messages that read the text
// alone.
void TEBarcodeException::ExecuteStr(TEBarcodeExceptionCode err, const std::string& str, int hlp) {
    FCode = err;
    FErrorChar = str;
    FHelpIndex = hlp;
    Execute();
}

void TEBarcodeException::Execute(TEBarcodeExceptionCode err, int idx, const std::string& str, int hlp) {
    FCode = err;
    FIdx = idx;
    FErrorChar = str;
    FHelpIndex = hlp;
    Execute();
}

// FIdx and FErrorChar keep their earlier values; only Pars messages read the two numbers.
void TEBarcodeException::Execute(TEBarcodeExceptionCode err, int p1, int p2) {
    FCode = err;
    FPar1 = p1;
    FPar2 = p2;
    Execute();
}

void TEBarcodeException::Execute(const TErrRecord& err) {
    FCode = err.Err;
    FIdx = err.Position;
    // The record carries one UTF-16 code unit, which is converted to UTF-8 to match FErrorChar's
    // encoding.
    FErrorChar = Utf16ToUtf8(std::u16string_view(&err.Char, 1));
    FPar1 = err.Par1;
    FPar2 = err.Par2;
    Execute();
}

// Only the mode is copied; the code and parameters of the last failure stay this object's own.
void TEBarcodeException::Assign(const TEBarcodeException& source) {
    SetMode(source.Mode());
}

std::string TEBarcodeException::FullMessage(const std::string& message) const {
    // Without an owning component the prefix names bcNone.
    const TBarcodeSymbology symbology = FBarcode ? FBarcode->BarcodeSymbology() : TBarcodeSymbology::bcNone;
    return std::string(BarcodeInfo(symbology).Name) + "( " + SymbologyName(symbology) + " ) : \r\n\r\n" +
           message;
}

std::string TEBarcodeException::ExceptionStringFull() const {
    return FullMessage(ExceptionString());
}

void TEBarcodeException::RaiseAbort() {
    throw EAbort("Operation aborted");
}

void TEBarcodeException::HandleException(TCanvas& canvas, const TRect& rect, const std::string& raised) {
    // A code other than erOK means the failure went through an Execute, so the stored, formatted
    // message wins over the raised text.
    const std::string message = FCode == TEBarcodeExceptionCode::erOK ? raised : ExceptionString();
    switch (FMode) {
    case TEBarcodeExceptionMode::emStandardRaise:
        throw Exception(FullMessage(message));
    case TEBarcodeExceptionMode::emDrawErrorString:
        ErrorGraphic(canvas, rect, message, {.gsBorder = true, .gsMSG = true});
        return;
    case TEBarcodeExceptionMode::emPaintRedCross:
        ErrorGraphic(canvas, rect, message, {.gsBorder = true, .gsCross = true});
        return;
    case TEBarcodeExceptionMode::emPaintRedBrush:
        ErrorGraphic(canvas, rect, message, {.gsBorder = true, .gsBrush = true});
        return;
    case TEBarcodeExceptionMode::emExtendedRaise:
        // RaiseAbort never returns, so control does not fall into the silent cases below.
        RaiseAbort();
    case TEBarcodeExceptionMode::emHideIfEmpty: // with or without a text, nothing is drawn
    case TEBarcodeExceptionMode::emSilent:
    case TEBarcodeExceptionMode::emHideOnError:
        return;
    }
}

// The box first (border and fill), then the cross or hatch, then the message.
void TEBarcodeException::ErrorGraphic(TCanvas& canvas, const TRect& r, const std::string& msg,
                                      TGrShapes t) const {
    // Pen and brush are set before any shape, so the border is red and the fill pale green
    // whatever the canvas held before.
    canvas.Pen.Color = clRed;
    canvas.Pen.Width = 1;
    canvas.Brush.Color = ErrorBoxColour;
    canvas.Brush.Style = TBrushStyle::bsSolid;
    if (t.gsBorder) {
        canvas.Rectangle(r);
        canvas.FillRect(r);
    }
    if (t.gsCross) {
        canvas.MoveTo(r.Left, r.Top);
        canvas.LineTo(r.Right, r.Bottom);
        canvas.MoveTo(r.Left, r.Bottom);
        canvas.LineTo(r.Right, r.Top);
    }
    // The hatch is drawn over the already filled box, so the pale green shows between the red
    // diagonal lines.
    if (t.gsBrush) {
        canvas.Brush = {clRed, TBrushStyle::bsDiagCross};
        canvas.Pen = {clRed, 1, TPenStyle::psSolid};
        canvas.Rectangle(r);
        canvas.FillRect(r);
    }
    // The hatch flag is passed on so that the text becomes yellow, which stays readable over the
    // red lines.
    if (t.gsMSG && !msg.empty())
        DrawMessage(canvas, r, Utf8ToUtf16(msg), t.gsBrush);
}

// Three lines from a font of a fifteenth of the box's height (at least one
// point): "ERROR :" bold and underlined, an empty line, the message, which
// shrinks to the box's width when it is wider. The lines are centred on the
// box's centre and written without background.
void TEBarcodeException::DrawMessage(TCanvas& canvas, const TRect& r, std::u16string_view msg,
                                     bool onHatch) const {
    const int angle = FBarcode ? FBarcode->Angle() : 0;
    const TPoint centre = RectCenter(r);
    canvas.Font.Color = onHatch ? clYellow : clRed;
    canvas.Brush.Color = clWhite;
    // Font size is the box height over 15, truncated and at least 1. For example, a 300-pixel box
    // gives 20, and a 10-pixel box gives 0, which is raised to 1.
    canvas.Font.Size = int(std::max<std::int64_t>(1, Trunc(RectHeight(r) / 15.0L)));
    // Line step is 11/10 of the height of "M", and the first line starts 1.5 steps above the
    // centre. For example, a height of 20 gives a step of 22, so the heading is at centre−33, the
    // blank line at centre−11 and the message at centre+11.
    const int step = MulDiv(canvas.TextHeight(u"M"), 11, 10);
    int y = centre.Y - MulDiv(step, 30, 20);
    canvas.SetBackgroundMode(TBackgroundMode::bmTransparent);
    // The clear brush, together with the transparent mode, keeps the text from painting a
    // background over the box or the hatch.
    canvas.Brush = {clNone, TBrushStyle::bsClear};

    canvas.Font.Bold = canvas.Font.Underline = true;
    canvas.Font.Italic = canvas.Font.StrikeOut = false;
    // The angle is applied again after each style change, so that the changed font is turned too.
    SetFontAngle(canvas.Font, angle);
    constexpr std::u16string_view heading = u"ERROR :";
    RotatedTextOut(canvas, centre.X - canvas.TextWidth(heading) / 2, y, heading, angle, centre);
    y += step;
    canvas.Font.Bold = canvas.Font.Underline = false;
    SetFontAngle(canvas.Font, angle);
    y += step;

    const int width = RectWidth(r);
    int w = canvas.TextWidth(msg);
    // w > 0 keeps the division from being by zero. Size scales by width / w; for example, size 20,
    // a box 200 wide and text 400 wide give size 10, and the text is then measured again for
    // centring.
    if (w > 0 && w >= width) {
        canvas.Font.Size = std::max(1, canvas.Font.Size * width / w);
        w = canvas.TextWidth(msg);
    }
    // Rotation is about the box's centre, so the lines laid out around the centre stay centred
    // when turned.
    RotatedTextOut(canvas, centre.X - w / 2, y, msg, angle, centre);
}

} // namespace qn
