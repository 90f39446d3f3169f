/*
 * Builds and reads QR symbols for the tests. MakeSymbol runs encoding and then layout; the second
 * overload first copies a TSymbolSettings into a new component's QR params. RenderSymbol paints a
 * matrix into a grayscale QImage through the Qt canvas, in the order the component uses. Picture
 * and FormatMask read a matrix as text, ReferenceSymbol builds the same data with libqrencode for
 * comparison, and CodewordsOf and Latin1 convert between bit strings, codewords and bytes.
 */
#include "QrTestSupport.h"

#include <cassert>

#include <qrencode.h>

#include "platform/qt/QtCanvas.h"
#include "qr/BarcodeGeometry.h"
#include "qr/QRBits.h"
#include "qr/QRCode.h"

namespace qn::test {

TSymbol MakeSymbol(TBarcodeComponent& barcode, const std::u16string& text) {
    TSymbol symbol;
    TQRCode encoder(barcode.Params());
    // Encode's result is not checked; CreateMatrix lays out whatever state Encode left.
    encoder.Encode(text);
    encoder.CreateMatrix(symbol.Matrix);
    // These fields are read only after both calls, so they hold what encoding and layout settled
    // on.
    symbol.Version = encoder.FUsedVersion;
    symbol.Mask = encoder.FUsedMask;
    symbol.Mode = encoder.FUsedMode;
    return symbol;
}

TSymbol MakeSymbol(const std::u16string& text, const TSymbolSettings& settings) {
    TBarcodeComponent barcode;
    TQRParams& qr = barcode.Params().QRCode();
    qr.SetEccLevel(settings.Level);
    qr.SetMode(settings.Mode);
    qr.SetVersion(settings.Version);
    qr.SetMask(settings.Mask);
    return MakeSymbol(barcode, text);
}

QImage RenderSymbol(TModuleMatrix& matrix, int rectSize, int offset, int imageSize) {
    QImage image(imageSize, imageSize, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    TBarcodeComponent barcode;
    TQtCanvas canvas(image);
    const TRect r{offset, offset, offset + rectSize, offset + rectSize};
    // Red is painted first so that any pixel the background fill misses shows up in a picture.
    canvas.Brush = {clRed, TBrushStyle::bsSolid}; // anything the background fill must cover
    canvas.FillRect(r);
    canvas.Brush.Color = barcode.BackgroundColor();
    canvas.FillRect(r);
    const TPoint centre = RectCenter(r);
    // Because the drawing rectangle is centre ± half, an odd rectSize such as 21 gives a 20-pixel
    // square.
    const int half = rectSize / 2;
    matrix.Paint(canvas, {centre.X - half, centre.Y - half, centre.X + half, centre.Y + half}, centre,
                 barcode);
    return image;
}

QImage RenderSymbol(TModuleMatrix& matrix, int modulePixels) {
    // For example, 21 modules at 3 pixels each give a 63-pixel symbol at offset 12 in an 87-pixel
    // image.
    const int quietZone = 4 * modulePixels;
    const int symbolSize = matrix.NC() * modulePixels;
    return RenderSymbol(matrix, symbolSize, quietZone, symbolSize + 2 * quietZone);
}

std::vector<std::string> Picture(const TModuleMatrix& matrix) {
    std::vector<std::string> rows;
    for (int y = 0; y < matrix.NR(); ++y) {
        std::string row;
        for (int x = 0; x < matrix.NC(); ++x)
            row += matrix.IsBlack(x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

int FormatMask(const std::vector<std::string>& picture) {
    // Bits 0 to 14 of the first copy: column 8 downward (skipping the timing
    // row), then row 8 leftward (skipping the timing column).
    static constexpr int cells[15][2] = {{8, 0}, {8, 1}, {8, 2}, {8, 3}, {8, 4}, {8, 5}, {8, 7}, {8, 8},
                                         {7, 8}, {5, 8}, {4, 8}, {3, 8}, {2, 8}, {1, 8}, {0, 8}};
    int format = 0;
    for (int i = 0; i < 15; ++i)
        if (picture[std::size_t(cells[i][1])][std::size_t(cells[i][0])] == '#')
            format |= 1 << i;
    // XOR with 0x5412 removes the format mask, and bits 10 to 12 then hold the mask number; 1-M
    // with mask 0 reads 0x5412, which gives 0.
    return ((format ^ 0x5412) >> 10) & 7;
}

TReferenceSymbol ReferenceSymbol(TQrMode mode, TQrEccLevel level, const std::string& data, int version,
                                 int eci) {
    // Both tables are indexed by enum value, so they rely on TQrMode running automatic, numeric,
    // alphanumeric, bytes, Kanji, and on the levels running L, M, Q, H.
    static constexpr QRencodeMode modes[] = {QR_MODE_NUL, QR_MODE_NUM, QR_MODE_AN, QR_MODE_8, QR_MODE_KANJI};
    static constexpr QRecLevel levels[] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};
    TReferenceSymbol reference;
    QRinput* input = QRinput_new2(version, levels[int(level)]);
    // A refused version or level leaves Version at 0, which is how callers detect failure.
    if (!input)
        return reference;
    bool accepted = true;
    if (eci >= 0)
        accepted = QRinput_appendECIheader(input, unsigned(eci)) == 0;
    // The data is appended only if the ECI header was accepted; both calls return 0 on success.
    accepted = accepted && QRinput_append(input, modes[int(mode)], int(data.size()),
                                          reinterpret_cast<const unsigned char*>(data.data())) == 0;
    QRcode* code = accepted ? QRcode_encodeInput(input) : nullptr;
    QRinput_free(input);
    if (!code)
        return reference;
    reference.Version = code->version;
    for (int y = 0; y < code->width; ++y) {
        std::string row;
        for (int x = 0; x < code->width; ++x)
            row += (code->data[y * code->width + x] & 1) ? '#' : '.';
        reference.Picture.push_back(row);
    }
    QRcode_free(code);
    return reference;
}

std::vector<int> CodewordsOf(const std::string& bits) {
    std::vector<int> codewords;
    for (std::size_t i = 0; i + 8 <= bits.size(); i += 8)
        codewords.push_back(BinToInt(bits, int(i) + 1, 8));
    return codewords;
}

std::string Latin1(const std::u16string& text) {
    std::string bytes;
    for (char16_t c : text) {
        // The assert is active only in builds without NDEBUG.
        assert(c < 256);
        bytes += char(c);
    }
    return bytes;
}

} // namespace qn::test
