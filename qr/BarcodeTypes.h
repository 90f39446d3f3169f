#pragma once

#include <cstdint>
#include <initializer_list>

namespace qn {

// The symbologies of the barcode component family, with fixed ordinal values:
// a value with no name here is shown by its number in messages, and the values
// above 54 are the two-dimensional symbols, painted from the module matrix.
// The program paints QR codes only; the other named values exist because the
// component's settings and messages refer to them, and any value not named
// here is unsupported.
enum class TBarcodeSymbology : int {
    bcNone = 0,
    bcEan13 = 2,
    bcPDF417 = 45,
    bcDataMatrix = 55,
    bcQRCode = 56,
    bcAztec = 57,
};

// The component's options; each one's ordinal is its bit in TBarcodeOptions.
// On the QR path only boTransparent, boFlipVertical, boFlipHorizontal and
// boReflectanceReversal act.
enum class TBarcodeOption : int {
    boTransparent,
    boSecurity,
    boStartStopLines,
    boAddOnUp,
    boEnableEditor,
    boAutoSize,
    boAutoHint,
    boAutoCheckDigit,
    boEditorAfterCreate,
    boFlipVertical,
    boFlipHorizontal,
    boReflectanceReversal,
    boPaintIfSmall,
    boAddLeadingZero,
    boAutoSecurity,
    boNoUpdateAfterSymbologyChange,
};

// A set of options, one bit per option.
class TBarcodeOptions {
  public:
    constexpr TBarcodeOptions() = default;
    constexpr TBarcodeOptions(std::initializer_list<TBarcodeOption> options) {
        for (TBarcodeOption option : options)
            FBits |= Bit(option);
    }
    constexpr bool Contains(TBarcodeOption option) const { return (FBits & Bit(option)) != 0; }
    constexpr void Include(TBarcodeOption option) { FBits |= Bit(option); }
    constexpr void Exclude(TBarcodeOption option) { FBits &= ~Bit(option); }
    constexpr bool operator==(const TBarcodeOptions&) const = default;

  private:
    static constexpr std::uint32_t Bit(TBarcodeOption option) { return std::uint32_t(1) << int(option); }
    std::uint32_t FBits = 0;
};

// QR data modes; the values 1 to 4 double as character classes, ordered so that
// a mode holds every class up to its own.
enum class TQrMode : int { QrAutomatic = 0, QrNumeric = 1, QrAlphanumeric = 2, QrBytes = 3, QrKanji = 4 };

// QR error correction levels in the settings' order. The format information
// codes them differently (M 0, L 1, H 2, Q 3; ISO/IEC 18004 table 12).
enum class TQrEccLevel : int { QrEccLevelL = 0, QrEccLevelM = 1, QrEccLevelQ = 2, QrEccLevelH = 3 };

// Where a QR symbol carries the FNC1 indicator, if at all.
enum class TFNC1Type : int { fnc1None = 0, fnc1FirstPosition = 1, fnc1SecondPosition = 2, fnc1GS1 = 3 };

// Bar ratio of the linear symbologies.
enum class TRatio : int { ra20, ra25, ra30 };

} // namespace qn
