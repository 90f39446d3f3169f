/*
 * Turns a text into the data codeword stream of a QR symbol. Each character is classed by mode,
 * one segment is written (mode indicator, character count, data), the structured append, FNC1 and
 * ECI headers are put in front, and a terminator and pad codewords fill the version's capacity.
 * Encode takes the fixed version or searches upward from version 1, then passes the stream to
 * EncodeECC and appends the remainder bits. FUsedVersion and FUsedMode are state shared by these
 * steps: the count width and the capacity are read from them, so each version must be set before
 * its stream is built. Failures go through RaiseError and RaiseCharOutOfSet, which do not return.
 */
#include "qr/QRCode.h"

#include <cassert>
#include <vector>

#include "qr/BarcodeComponent.h"
#include "qr/BarcodeParams.h"
#include "qr/QRBits.h"
#include "qr/QRTables.h"

namespace qn {
namespace {

constexpr char16_t GroupSeparator = 29;

// The 45 characters of alphanumeric mode in the order of their values
// (ISO/IEC 18004 table 5).
constexpr std::u16string_view AlphanumericCharacters = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
// The position of '%' in the alphanumeric character string.
constexpr int PercentValue = 38;

int AlphanumericValue(char16_t c) {
    const std::size_t position = AlphanumericCharacters.find(c);
    return position == std::u16string_view::npos ? -1 : int(position);
}

bool InRange(int value, int low, int high) {
    return value >= low && value <= high;
}

// Whether lead and trail are the two bytes of a Shift-JIS double-byte
// character in the ranges that Kanji mode holds (ISO/IEC 18004 7.4.6).
bool IsKanjiPair(int lead, int trail) {
    // Trail 0x7F is never allowed; a lead of 0xEB takes trails only up to 0xBF.
    if (InRange(lead, 0x81, 0x9F) || InRange(lead, 0xE0, 0xEA))
        return InRange(trail, 0x40, 0x7E) || InRange(trail, 0x80, 0xFC);
    if (lead == 0xEB)
        return InRange(trail, 0x40, 0x7E) || InRange(trail, 0x80, 0xBF);
    return false;
}

// The alphanumeric values of a text. Under FNC1 the group separator is written
// as "%" and a literal "%" as "%%" (ISO/IEC 18004 7.4.8.1), so that a reader can
// tell them apart. Empty when a character has no value.
std::vector<std::uint8_t> AlphanumericValues(std::u16string_view text, bool fnc1) {
    std::vector<std::uint8_t> values;
    values.reserve(text.size());
    for (char16_t c : text) {
        // Under FNC1, "A", the group separator and "%" give the values 10, 38, 38, 38, so the
        // count that follows is 4, not 3.
        const int value = fnc1 && c == GroupSeparator ? PercentValue : AlphanumericValue(c);
        // An empty result is the failure signal, which EncodeSegment notices as a vector shorter
        // than the text.
        if (value < 0)
            return {};
        values.push_back(std::uint8_t(value));
        if (fnc1 && c == u'%')
            values.push_back(PercentValue);
    }
    return values;
}

void AppendNumericData(std::string& bits, std::u16string_view digits) {
    // Three digits in 10 bits; a last group of two in 7, of one in 4.
    for (std::size_t i = 0; i < digits.size(); i += 3) {
        // For example "12345" gives 123 in 10 bits (0001111011), then 45 in 7 bits (0101101).
        const std::size_t length = std::min<std::size_t>(3, digits.size() - i);
        std::uint32_t value = 0;
        for (std::size_t k = 0; k < length; ++k)
            value = value * 10 + std::uint32_t(digits[i + k] - u'0');
        AppendBits(bits, value, length == 3 ? 10 : length == 2 ? 7 : 4);
    }
}

void AppendAlphanumericData(std::string& bits, const std::vector<std::uint8_t>& values) {
    // Pairs as 45 * first + second in 11 bits; a last single value in 6.
    for (std::size_t i = 0; i < values.size(); i += 2) {
        // For example "AB" gives 10 * 45 + 11 = 461 in 11 bits.
        if (i + 1 < values.size())
            AppendBits(bits, values[i] * 45u + values[i + 1], 11);
        else
            AppendBits(bits, values[i], 6);
    }
}

void AppendKanjiData(std::string& bits, std::u16string_view text) {
    // Each Shift-JIS code less its range's base, the high byte times 0xC0 plus
    // the low byte, in 13 bits (ISO/IEC 18004 7.4.6).
    for (char16_t code : text) {
        // For example 0x935F less 0x8140 is 0x121F, and 0x12 * 0xC0 + 0x1F is 0xD9F, written in 13
        // bits.
        const std::uint32_t offset = code - (code <= 0x9FFC ? 0x8140u : 0xC140u);
        AppendBits(bits, (offset >> 8) * 0xC0 + (offset & 0xFF), 13);
    }
}

} // namespace

TQrMode QRCharMode(std::u16string_view ch, TFNC1Type fnc1) {
    if (ch.empty())
        return TQrMode::QrBytes;
    const char16_t c = ch[0];
    // Tested before the digit and alphanumeric tests, so under FNC1 the separator counts as
    // alphanumeric.
    if (fnc1 != TFNC1Type::fnc1None && c == GroupSeparator)
        return TQrMode::QrAlphanumeric;
    if (c >= u'0' && c <= u'9')
        return TQrMode::QrNumeric;
    if (AlphanumericValue(c) >= 0)
        return TQrMode::QrAlphanumeric;
    // Only a text of two or more characters can be Kanji class.
    if (ch.size() >= 2 && IsKanjiPair(c, ch[1]))
        return TQrMode::QrKanji;
    return TQrMode::QrBytes;
}

TQrMode QRTextMode(std::u16string_view text, TFNC1Type fnc1) {
    TQrMode mode = TQrMode::QrNumeric;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Each character is classed on its own, so the Kanji pair test never applies here; an
        // empty text stays numeric.
        const TQrMode charMode = QRCharMode(text.substr(i, 1), fnc1);
        if (charMode == TQrMode::QrBytes)
            return TQrMode::QrBytes;
        if (charMode == TQrMode::QrAlphanumeric)
            mode = TQrMode::QrAlphanumeric;
    }
    return mode;
}

int QRFixedModeCheck(std::u16string_view text, TQrMode mode, TFNC1Type fnc1) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (int(QRCharMode(text.substr(i, 1), fnc1)) > int(mode))
            return int(i) + 1;
    return 0;
}

bool IsQrKanji(char16_t code) {
    return IsKanjiPair(code >> 8, code & 0xFF);
}

std::string QRStructuredAppendHeader(int index, int count, int parity) {
    // A count of 1 gives no header; AddHeaders calls this only for a count above 1.
    if (count < 2 || count > 16 || index < 1 || index > count)
        return {};
    std::string bits = "0011";
    // For example symbol 2 of 3 gives (1 * 16 + 2) = 18, written as 00010010.
    AppendBits(bits, std::uint32_t((index - 1) * 16 + (count - 1)), 8);
    // Brought into 0 to 255 even for a negative value: -1 gives 255.
    AppendBits(bits, std::uint32_t(((parity % 256) + 256) % 256), 8);
    return bits;
}

// The settings are copied once, so later changes to params do not reach this encoder.
TQRCode::TQRCode(TBarcodeParams& params)
    : Params(&params), FMicroQR(params.QRCode().MicroQR()), FUsedVersion(params.QRCode().Version()),
      FUsedMode(params.QRCode().Mode()), FUsedECC(params.QRCode().EccLevel()),
      FUsedMask(params.QRCode().Mask()), FUsedMicroQR(params.QRCode().MicroQR()),
      FNC1(params.GS1().FNC1Type()) {}

void TQRCode::RaiseError(TEBarcodeExceptionCode code, int idx, const std::string& text) {
    // Reports through the component when there is one, then through an exception object with no
    // component; callers rely on neither returning, as [[noreturn]] declares.
    if (TBarcodeComponent* barcode = Params->BarcodeObject())
        barcode->BarcodeRaise(code, idx, text, 0);
    TEBarcodeException(nullptr).Execute(code, idx, text, 0);
}

void TQRCode::RaiseCharOutOfSet(std::u16string_view text, std::size_t index) {
    // Reset first, so no field of an earlier failure carries over; the position is 1-based.
    err = TErrRecord{};
    err.Err = TEBarcodeExceptionCode::erCharOutOfSet;
    err.Position = int(index) + 1;
    err.Char = text[index];
    if (TBarcodeComponent* barcode = Params->BarcodeObject())
        barcode->BarcodeRaise(err);
    TEBarcodeException(nullptr).Execute(err);
}

void TQRCode::CheckCharacters(std::u16string_view text, TQrMode mode) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        bool fits = true;
        switch (mode) {
        case TQrMode::QrBytes:
            fits = c <= 0xFF; // one byte per character; nothing is cut off
            break;
        case TQrMode::QrKanji:
            fits = IsQrKanji(c);
            break;
        default:
            // Numeric and alphanumeric modes accept every class up to their own: in numeric mode
            // "12A" fails at its third character.
            fits = int(QRCharMode(text.substr(i, 1), FNC1)) <= int(mode);
            break;
        }
        if (!fits)
            RaiseCharOutOfSet(text, i);
    }
}

std::string TQRCode::ModeIndicator(bool micro, TQrMode mode, int) {
    if (micro)
        return {};
    switch (mode) {
    case TQrMode::QrNumeric:
        return "0001";
    case TQrMode::QrAlphanumeric:
        return "0010";
    case TQrMode::QrBytes:
        return "0100";
    case TQrMode::QrKanji:
        return "1000";
    case TQrMode::QrAutomatic:
        break;
    }
    return {};
}

int TQRCode::CountBits(bool micro, TQrMode mode, int version) {
    // ISO/IEC 18004 table 3: numeric, alphanumeric, byte, Kanji per version range.
    static constexpr int widths[3][4] = {{10, 9, 8, 8}, {12, 11, 16, 10}, {14, 13, 16, 12}};
    // For example byte mode at version 10 falls in the second range and takes 16 bits; numeric
    // mode at version 27 takes 14.
    if (micro || mode == TQrMode::QrAutomatic || version < 1 || version > 40)
        return 0;
    const int range = version <= 9 ? 0 : version <= 26 ? 1 : 2;
    // The mode's value less one picks the column: numeric 0 up to Kanji 3.
    return widths[range][int(mode) - 1];
}

std::string TQRCode::ECIHeader(int eci) const {
    // ISO/IEC 18004 7.4.2: the designator in one, two or three bytes.
    if (FMicroQR || eci < 0 || eci > 999999)
        return {};
    std::string bits = "0111";
    // For example ECI 26 gives "0111", "0" and 0011010. The upper limit 999999 fits in 21 bits.
    if (eci <= 127) {
        bits += "0";
        AppendBits(bits, std::uint32_t(eci), 7);
    } else if (eci <= 16383) {
        bits += "10";
        AppendBits(bits, std::uint32_t(eci), 14);
    } else {
        bits += "110";
        AppendBits(bits, std::uint32_t(eci), 21);
    }
    return bits;
}

std::string TQRCode::EncodeSegment(std::u16string_view text, TQrMode mode) {
    CheckCharacters(text, mode);
    const int countWidth = CountBits(FMicroQR, mode, FUsedVersion);
    std::string bits = ModeIndicator(FMicroQR, mode, FUsedVersion);
    // Reserves 13 bits per character, the widest of the modes.
    bits.reserve(bits.size() + std::size_t(countWidth) + 13 * text.size());
    switch (mode) {
    case TQrMode::QrNumeric:
        AppendBits(bits, std::uint32_t(text.size()), countWidth);
        AppendNumericData(bits, text);
        break;
    case TQrMode::QrAlphanumeric: {
        const std::vector<std::uint8_t> values = AlphanumericValues(text, FNC1 != TFNC1Type::fnc1None);
        // Doubling "%" only lengthens the vector, so a shorter one means a character had no value.
        if (values.size() < text.size())
            return {};
        // The count is of values, so each doubled "%" counts twice.
        AppendBits(bits, std::uint32_t(values.size()), countWidth);
        AppendAlphanumericData(bits, values);
        break;
    }
    case TQrMode::QrBytes:
        AppendBits(bits, std::uint32_t(text.size()), countWidth);
        // CheckCharacters has already rejected codes above 0xFF, so the 8 bits hold the whole
        // character.
        for (char16_t c : text)
            AppendBits(bits, c, 8);
        break;
    case TQrMode::QrKanji:
        AppendBits(bits, std::uint32_t(text.size()), countWidth);
        AppendKanjiData(bits, text);
        break;
    case TQrMode::QrAutomatic:
        assert(false && "a segment is written in a chosen mode");
        return {};
    }
    return bits;
}

std::string TQRCode::EncodeAuto(std::u16string_view text) {
    // Keeps the chosen mode so it can be read back, and so later builds in SmallestVersionStream
    // use the same mode.
    FUsedMode = QRTextMode(text, FNC1);
    return EncodeSegment(text, FUsedMode);
}

std::string TQRCode::AddHeaders(std::string segment) const {
    // The stream begins with the structured append header, then the FNC1
    // indicator, then the ECI header (ISO/IEC 18004 7.4.9, 7.4.8, 7.4.2).
    std::string bits;
    // With a count above 1 but an index out of range, the header is empty and the segment is still
    // written.
    if (Params->SegmentCount() > 1)
        bits += QRStructuredAppendHeader(Params->SegmentIndex(), Params->SegmentCount(),
                                         Params->QRCode().Checksum());
    // FNC1 in second position never gets here, because Encode raises for it first.
    if (FNC1 == TFNC1Type::fnc1FirstPosition || FNC1 == TFNC1Type::fnc1GS1)
        bits += "0101";
    // ECI 3 (ISO/IEC 8859-1) is what a reader assumes without a header.
    if (Params->ECI() != 3)
        bits += ECIHeader(Params->ECI());
    bits += segment;
    return bits;
}

void TQRCode::AddTerminator(std::string& bits) const {
    // The terminator "0000" only where all four bits fit; then zeros to the
    // codeword boundary, which also stand for a terminator cut short.
    if (int(bits.size()) + 4 <= TotalDataBits())
        bits += "0000";
    // Adds nothing when the length is already a multiple of 8; 21 bits get 3 zeros.
    bits.append((8 - bits.size() % 8) % 8, '0');
}

int TQRCode::TotalDataBits() const {
    return GetDataCodeWords(FUsedVersion, FMicroQR, FUsedECC) * 8;
}

std::string TQRCode::EncodeData(std::u16string_view text) {
    return CompleteStream(SegmentsWithHeaders(text));
}

std::string TQRCode::SegmentsWithHeaders(std::u16string_view text) {
    std::string segment =
        FUsedMode == TQrMode::QrAutomatic ? EncodeAuto(text) : EncodeSegment(text, FUsedMode);
    if (segment.empty())
        return {};
    return AddHeaders(std::move(segment));
}

std::string TQRCode::CompleteStream(std::string bits) const {
    if (bits.empty())
        return {};
    AddTerminator(bits);
    const int padCodewords = GetDataCodeWords(FUsedVersion, FMicroQR, FUsedECC) - int(bits.size() / 8);
    // A negative count means the stream is longer than the version holds.
    if (padCodewords < 0)
        return {};
    // The pad codewords 11101100 and 00010001 alternate (ISO/IEC 18004 7.4.10).
    for (int i = 0; i < padCodewords; ++i)
        bits += i % 2 == 0 ? "11101100" : "00010001";
    assert(int(bits.size()) == TotalDataBits());
    return bits;
}

std::string TQRCode::SmallestVersionStream(std::u16string_view text) {
    // The stream before its terminator depends on the version only through the
    // width of the character count, which changes at versions 10 and 27; it is
    // built once per width and tried against each version's capacity.
    std::string stream;
    int streamWidth = -1;
    for (int version = 1; version <= MaxVersion(FMicroQR); ++version) {
        FUsedVersion = version;
        // The stream is built on the first pass and again whenever the count width changes.
        if (streamWidth < 0 || CountBits(FMicroQR, FUsedMode, version) != streamWidth) {
            stream = SegmentsWithHeaders(text);
            // Read after the stream is built, because EncodeAuto has by then replaced QrAutomatic
            // with a real mode; read before, the width would be 0.
            streamWidth = CountBits(FMicroQR, FUsedMode, version);
        }
        // An empty stream comes from a segment that failed, which no larger version can mend.
        if (stream.empty())
            return {};
        // The test is on the length before the terminator; since the capacity is whole codewords,
        // padding to the codeword boundary still fits.
        if (int(stream.size()) <= TotalDataBits())
            return CompleteStream(std::move(stream));
    }
    // No version holds the text.
    return {};
}

bool TQRCode::Encode(std::u16string_view text) {
    EncodedData.clear();
    // Micro QR and FNC1 in second position are refused before anything is encoded.
    if (FMicroQR)
        RaiseError(TEBarcodeExceptionCode::erNotSupported, 0, "Micro QR");
    if (FNC1 == TFNC1Type::fnc1SecondPosition)
        RaiseError(TEBarcodeExceptionCode::erNotSupported, 0,
                   "FNC1 in second position without an application indicator");
    std::string bits;
    const int fixedVersion = Params->QRCode().Version();
    if (fixedVersion >= 1) {
        FUsedVersion = fixedVersion;
        bits = EncodeData(text);
        if (bits.empty())
            RaiseError(TEBarcodeExceptionCode::erOutOfMaxCapacity,
                       GetDataCodeWords(fixedVersion, FMicroQR, FUsedECC), "");
    } else {
        // Cleared before the search, which sets each version it tries and leaves the one that
        // fits.
        FUsedVersion = -1;
        bits = SmallestVersionStream(text);
        if (bits.empty())
            RaiseError(TEBarcodeExceptionCode::erOutOfMaxCapacity,
                       GetDataCodeWords(MaxVersion(FMicroQR), FMicroQR, FUsedECC), "");
    }
    EncodedData = EncodeECC(bits);
    // The remainder bits are taken for the version settled on.
    EncodedData.append(std::size_t(RemainderBits(FMicroQR, FUsedVersion)), '0');
    // An empty result means EncodeECC returned an empty stream.
    return !EncodedData.empty();
}

} // namespace qn
