#include "qr/BarcodeComponent.h"

#include "platform/CanvasRecall.h"
#include "platform/Numeric.h"
#include "platform/Utf.h"
#include "platform/Wipe.h"
#include "qr/BarcodeGeometry.h"
#include "qr/EBarcodeException.h"
#include "qr/QRCode.h"

namespace qn {

TBarcodeComponent::TBarcodeComponent()
    : FErrorInfo(std::make_unique<TEBarcodeException>(this)),
      FParams(std::make_unique<TBarcodeParams>(this)) {}

TBarcodeComponent::TBarcodeComponent(TNotifyEvent parentUpdate) : TBarcodeComponent() {
    FOnUpdateBarcodeParent = std::move(parentUpdate);
}

TBarcodeComponent::~TBarcodeComponent() {
    Wipe(FBarCode);
}

void TBarcodeComponent::SetBarCode(const std::u16string& text) {
    if (text == FBarCode)
        return;
    Wipe(FBarCode);
    FBarCode = text;
    UpdateBarcode();
    if (OnChangeBarCode)
        OnChangeBarCode(*this);
}

void TBarcodeComponent::SetBarcodeSymbology(TBarcodeSymbology symbology) {
    if (symbology == FBarcodeSymbology)
        return;
    if (!BarcodeInfo(symbology).Supported)
        BarcodeRaiseStr(TEBarcodeExceptionCode::erNotSupported, SymbologyName(symbology), 0);
    FBarcodeSymbology = symbology;
    SetBarCode(std::u16string(BI().InitValue));
    if (OnChangeTypCode)
        OnChangeTypCode(*this);
    UpdateBarcode();
}

void TBarcodeComponent::SetCharWidth(double width) {
    FCharWidth = width;
}

void TBarcodeComponent::SetParams(const TBarcodeParams& params) {
    FParams->Assign(params);
}

void TBarcodeComponent::SetErrorInfo(const TEBarcodeException& errorInfo) {
    FErrorInfo->Assign(errorInfo);
}

void TBarcodeComponent::PaintBarCode(TCanvas& canvas, const TRect& r) {
    FErrorInfo->Init();
    const TCanvasRecall recall(canvas);
    try {
        PaintBarCodeInternal(canvas, r);
    } catch (const EBarcodeException& e) {
        FErrorInfo->HandleException(canvas, r, e.Message());
    }
}

void TBarcodeComponent::PaintBarCodeMM(TCanvas&, double, double, double, double) {}

// Checks the text, computes the symbol, fills the background of r and paints
// the symbol into the drawing rectangle: r centred on its own centre, its
// width and height cut to even numbers (an odd size loses its last pixel at
// the right or bottom), swapped for a quarter turn.
void TBarcodeComponent::PaintBarCodeInternal(TCanvas& canvas, TRect r) {
    if (FBarCode.empty())
        BarcodeRaise(TEBarcodeExceptionCode::erEmptyCode);
    if (!BI().Supported)
        BarcodeRaiseStr(TEBarcodeExceptionCode::erNotSupported, SymbologyName(FBarcodeSymbology), 0);
    CalcBars();
    // Linear bars set the width from their length; an empty line (a QR code)
    // would leave no width at all.
    if (!FBars.empty() && !FBars.front().empty() && FParams->ZoomKoef() > 0)
        r.Right = r.Left + int(Trunc(FBars.front().size() * static_cast<long double>(FParams->ZoomKoef())));
    PaintBackground(canvas, r);

    const TPoint centre = RectCenter(r);
    const bool quarterTurn = FAngle % 180 != 0;
    const int w = quarterTurn ? RectHeight(r) : RectWidth(r);
    const int h = quarterTurn ? RectWidth(r) : RectHeight(r);
    TRect drawing{centre.X - w / 2, centre.Y - h / 2, centre.X + w / 2, centre.Y + h / 2};
    if (FBars.empty())
        BarcodeRaise(TEBarcodeExceptionCode::erErrorInBarCode);
    for (char16_t c : FBars.front()) {
        if (c != u' ')
            break;
        ++drawing.Left;
    }
    switch (FBarcodeSymbology) {
    case TBarcodeSymbology::bcDataMatrix:
    case TBarcodeSymbology::bcQRCode:
    case TBarcodeSymbology::bcAztec:
        FPixels.Paint(canvas, drawing, centre, *this);
        break;
    default:
        break; // no painter for the other symbologies, which are not supported
    }
}

// Fills r with the light colour (the dark one under reflectance reversal), or
// leaves it as it is for a transparent symbol.
void TBarcodeComponent::PaintBackground(TCanvas& canvas, const TRect& r) {
    if (FOptions.Contains(TBarcodeOption::boTransparent)) {
        canvas.SetBackgroundMode(TBackgroundMode::bmTransparent);
        return;
    }
    const bool reversed = FOptions.Contains(TBarcodeOption::boReflectanceReversal);
    canvas.Brush.Color = reversed ? FLinesColor : FBackgroundColor;
    canvas.Brush.Style = TBrushStyle::bsSolid;
    canvas.Pen.Color = canvas.Brush.Color;
    if (FAngle == 0)
        canvas.FillRect(r);
    else
        FillRotatedRect(canvas, r, RectCenter(r), true, FAngle);
    canvas.SetBackgroundMode(TBackgroundMode::bmOpaque);
}

std::u16string TBarcodeComponent::CalcBars() {
    FBars.clear();
    std::u16string bars;
    if (!CheckBarCode(FBarCode))
        return bars;
    if (FBarcodeSymbology == TBarcodeSymbology::bcQRCode)
        GenerateQRCode(*this);
    FBars.push_back(bars);
    return bars;
}

bool TBarcodeComponent::CheckBarCode(const std::u16string& text) {
    if (text.empty())
        BarcodeRaise(TEBarcodeExceptionCode::erEmptyCode);
    if (int(FBarcodeSymbology) > 54)
        return CheckCharSet(text);
    return false; // the linear symbologies' checks are not part of this program
}

bool TBarcodeComponent::CheckCharSet(const std::u16string& text) {
    const std::u16string allowed = GetSetOfChars();
    if (allowed.empty())
        return true;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (allowed.find(text[i]) == std::u16string::npos)
            BarcodeRaise(TEBarcodeExceptionCode::erCharOutOfSet, int(i) + 1,
                         Utf16ToUtf8(std::u16string_view(&text[i], 1)), 0);
    return true;
}

std::u16string TBarcodeComponent::GetSetOfChars() const {
    return std::u16string(BI().Chars);
}

// The GS1 element strings are not converted: the text goes into the symbol as
// it stands, its FNC1 indicator set by the QR encoder.
std::u16string TBarcodeComponent::SolveGS1() const {
    return FBarCode;
}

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
    if (FOnUpdateBarcodeParent)
        FOnUpdateBarcodeParent(*this);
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

void TBarcodeComponent::BarcodeRaise(TEBarcodeExceptionCode err) {
    FErrorInfo->Execute(err, 0, "", 0);
}

void PaintBarCodeRect(TCanvas& canvas, const TRect& r, TBarcodeComponent* component) {
    if (component)
        component->PaintBarCode(canvas, r);
}

// An encoding that fails without raising still raises here, so that the paint
// shows the error box instead of the matrix of an earlier text.
int GenerateQRCode(TBarcodeComponent& component) {
    if (component.BarCode().empty())
        return 1;
    TQRCode encoder(component.Params());
    std::u16string text = component.SolveGS1();
    const TWipeOnExit wipe(text);
    if (!encoder.Encode(text))
        component.BarcodeRaise(TEBarcodeExceptionCode::erErrorInBarCode);
    TQRParams& qr = component.Params().QRCode();
    qr.SetUsedEncoding(encoder.FUsedVersion, encoder.FUsedECC, encoder.FUsedMicroQR, encoder.FUsedMode);
    encoder.CreateMatrix(component.Pixels());
    qr.SetUsedMask(encoder.FUsedMask);
    return 1;
}

void NotifyChange(TBarcodeComponent* owner) {
    if (owner)
        owner->UpdateBarcode();
}

} // namespace qn
