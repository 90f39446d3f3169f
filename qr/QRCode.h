#pragma once

#include <string>
#include <string_view>

#include "qr/BarcodeTypes.h"
#include "qr/TEBarcodeException.h"

namespace qn {

class TBarcodeParams;
class TModuleMatrix;

// The class of a text's first character as the QR modes see it: numeric,
// alphanumeric, byte or Kanji (a Shift-JIS lead and trail code in two
// characters). An empty text is byte class. Under FNC1 the group separator
// (code 29) is alphanumeric.
TQrMode QRCharMode(std::u16string_view ch, TFNC1Type fnc1);
// The one mode that holds the whole text: numeric, alphanumeric or byte.
TQrMode QRTextMode(std::u16string_view text, TFNC1Type fnc1);
// The 1-based position of the first character whose class lies above mode; 0 if none.
int QRFixedModeCheck(std::u16string_view text, TQrMode mode, TFNC1Type fnc1);
// True for a character that Kanji mode holds: a Shift-JIS double-byte code in
// 0x8140-0x9FFC or 0xE040-0xEBBF whose trail byte is valid (ISO/IEC 18004 7.4.6).
bool IsQrKanji(char16_t code);
// The structured append header (ISO/IEC 18004 7.4.9): empty for a count
// outside 2 to 16 or an index outside 1 to count.
std::string QRStructuredAppendHeader(int index, int count, int parity);

// The encoder of one QR Code model 2 symbol (ISO/IEC 18004): it turns a text
// into the final codeword stream (Encode) and lays that out as a module matrix
// (CreateMatrix). One object serves one encoding; the component's QR path sets
// its fields from the settings, calls Encode and CreateMatrix, and reads back
// the values used. Failures are raised through the owning component's error
// information as EBarcodeException.
class TQRCode {
  public:
    // Takes the settings of params (not owned; it must outlive the encoder):
    // version, mode, Micro QR, mask and level of its QR settings, and the FNC1
    // type of its GS1 settings.
    explicit TQRCode(TBarcodeParams& params);

    TBarcodeParams* Params; // not owned, never null

    // The settings as the encoding uses them, and the values it settles on,
    // which the component's QR path reads back.
    bool FMicroQR = false;
    int FUsedVersion = 0; // the version being tried, finally the version used
    TQrMode FUsedMode = TQrMode::QrAutomatic;
    TQrEccLevel FUsedECC = TQrEccLevel::QrEccLevelL;
    int FUsedMask = 0; // -1: choose the mask with the lowest penalty
    bool FUsedMicroQR = false;
    TFNC1Type FNC1 = TFNC1Type::fnc1None;

    // The symbol's size in modules, set by CreateMatrix.
    int MatrixW = 0;
    int MatrixH = 0;
    // The final bit stream: data and error correction codewords, interleaved,
    // then the remainder bits.
    std::string EncodedData;
    // The failure raised for a character outside a fixed mode.
    TErrRecord err;

    // Chooses the smallest version that holds the text (or takes the fixed one),
    // adds error correction and keeps the stream in EncodedData.
    bool Encode(std::u16string_view text);
    // The data codewords for FUsedVersion as a bit string of exactly
    // TotalDataBits characters; empty when the text does not fit.
    std::string EncodeData(std::u16string_view text);
    // Chooses the mode of the text, then writes its segment.
    std::string EncodeAuto(std::u16string_view text);
    // One segment: mode indicator, character count and data.
    std::string EncodeSegment(std::u16string_view text, TQrMode mode);
    std::string ECIHeader(int eci) const;
    void AddTerminator(std::string& bits) const;
    int TotalDataBits() const;
    static std::string ModeIndicator(bool micro, TQrMode mode, int version);
    static int CountBits(bool micro, TQrMode mode, int version);

    // Splits the data stream into the version's blocks, adds each block's
    // Reed-Solomon codewords and interleaves them (ISO/IEC 18004 7.6).
    std::string EncodeECC(const std::string& data) const;
    int RemainderBits(bool micro, int version) const;

    // Writes the whole symbol into matrix (ISO/IEC 18004 7.7 to 7.10) after a
    // successful Encode; without a version it leaves the matrix empty.
    void CreateMatrix(TModuleMatrix& matrix);
    // 17 + 4 * version; -1 for a version outside 1 to 40.
    int SizeInModules() const;
    // The 15 format bits for the level and FUsedMask (a negative mask taken as
    // 0), or fifteen zeros to reserve the areas.
    std::string FormatInfo(bool final);
    void ApplyMask(TModuleMatrix& matrix, int mask) const;

  private:
    void CheckCharacters(std::u16string_view text, TQrMode mode);
    [[noreturn]] void RaiseError(TEBarcodeExceptionCode code, int idx, const std::string& text);
    [[noreturn]] void RaiseCharOutOfSet(std::u16string_view text, std::size_t index);
    std::string AddHeaders(std::string segment) const;
    std::string SegmentsWithHeaders(std::u16string_view text);
    std::string CompleteStream(std::string bits) const;
    std::string SmallestVersionStream(std::u16string_view text);

    void PlaceFinder(TModuleMatrix& matrix, int x, int y) const;
    void PlaceTiming(TModuleMatrix& matrix) const;
    void PlaceAlignment(TModuleMatrix& matrix) const;
    void PlaceAlignmentAt(TModuleMatrix& matrix, int x, int y) const;
    void PlaceInfo(TModuleMatrix& matrix, bool final);
    void PlaceData(TModuleMatrix& matrix) const;
    void ChooseMask(TModuleMatrix& matrix);
};

} // namespace qn
