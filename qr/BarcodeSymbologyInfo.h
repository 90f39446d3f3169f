#pragma once

#include <string>
#include <string_view>

#include "qr/BarcodeTypes.h"

namespace qn {

// What the component knows of a symbology. Only QR codes have an encoder in
// this program; every other symbology is described but not supported.
struct TBarCodeInfo {
    TBarcodeSymbology SelectedSymbology = TBarcodeSymbology::bcNone;
    bool Supported = false;
    std::string_view Name; // the short name shown in messages
    std::string_view LongName;
    std::u16string_view InitValue; // the sample text a symbology change puts in place
    std::u16string_view Chars;     // the characters allowed; empty: every character
    bool VariableRatio = false;    // whether the bar ratio widens the bars
};

// The record of a symbology; a value without one gets an unsupported record
// with no name.
const TBarCodeInfo& BarcodeInfo(TBarcodeSymbology symbology);

// The symbology's enumeration name (bcQRCode); its ordinal for an unnamed value.
std::string SymbologyName(TBarcodeSymbology symbology);

} // namespace qn
