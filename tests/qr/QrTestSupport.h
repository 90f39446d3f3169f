#pragma once

#include <string>
#include <vector>

#include <QImage>

#include "qr/BarcodeComponent.h"
#include "qr/ModuleMatrix.h"
#include "tests/support/zbar/ZbarDecode.h"

namespace qn::test {

// The settings of one test symbol.
struct TSymbolSettings {
    TQrEccLevel Level = TQrEccLevel::QrEccLevelM;
    TQrMode Mode = TQrMode::QrAutomatic;
    int Version = 0;
    int Mask = 0;
};

// What the component's QR path does for one text: copy the settings into an
// encoder, encode, lay out. Returns the version used; the matrix holds the symbol.
struct TSymbol {
    TModuleMatrix Matrix;
    int Version = 0;
    int Mask = 0;
    TQrMode Mode = TQrMode::QrAutomatic;
};
TSymbol MakeSymbol(TBarcodeComponent& barcode, const std::u16string& text);
TSymbol MakeSymbol(const std::u16string& text, const TSymbolSettings& settings = {});

// A white image of imageSize pixels square with the symbol painted into the
// square rectangle of rectSize pixels at offset (the quiet zone around it stays
// white), the way the component paints: the whole rectangle filled with the
// background first, then the modules into the centred even-sized drawing
// rectangle.
QImage RenderSymbol(TModuleMatrix& matrix, int rectSize, int offset, int imageSize);
// The symbol at a whole number of pixels per module with a four-module quiet zone.
QImage RenderSymbol(TModuleMatrix& matrix, int modulePixels);

// A module-for-module picture of a symbol: one string per row, '#' dark, '.' light.
std::vector<std::string> Picture(const TModuleMatrix& matrix);

// The mask named in the first copy of a symbol's format information.
int FormatMask(const std::vector<std::string>& picture);

// libqrencode's symbol of one segment of data in mode at level, at version (0:
// the smallest that holds it), behind an ECI header unless eci is -1. Version
// is 0 when libqrencode refuses the input.
struct TReferenceSymbol {
    int Version = 0;
    std::vector<std::string> Picture;
};
TReferenceSymbol ReferenceSymbol(TQrMode mode, TQrEccLevel level, const std::string& data, int version = 0,
                                 int eci = -1);

// The codewords of a bit string, eight bits each; a last incomplete one is left out.
std::vector<int> CodewordsOf(const std::string& bits);

// Latin-1 bytes of a text whose characters are all below 256.
std::string Latin1(const std::u16string& text);

} // namespace qn::test
