/*
 * Holds a fixed table with one record for each of the six named symbologies and finds a
 * symbology's record by a linear search, returning a shared record with no name for any other
 * value. SymbologyName gives the enumerator's name as text, or the ordinal number for a value that
 * has no name.
 */
#include "qr/BarcodeSymbologyInfo.h"

#include <array>

namespace qn {
namespace {

using enum TBarcodeSymbology;

// Only the QR row is marked supported, no row has a variable ratio, and only EAN-13 limits its
// characters.
constexpr std::array<TBarCodeInfo, 6> Infos = {{
    {bcNone, false, "None", "No symbology", u"", u"", false},
    {bcEan13, false, "EAN 13", "EAN-13, European Article Number", u"9771210107001", u"0123456789", false},
    {bcPDF417, false, "PDF417", "PDF417, Portable Data File", u"PDF417", u"", false},
    {bcDataMatrix, false, "Data Matrix", "Data Matrix, ECC200", u"Data Matrix", u"", false},
    {bcQRCode, true, "QR Code", "QR code, Code QR, Quick Response code, Micro QR code", u"Quillnest", u"",
     false},
    {bcAztec, false, "Aztec", "Aztec code", u"Aztec", u"", false},
}};

// It is returned by reference for every value without a row, so it has namespace-scope static
// storage.
constexpr TBarCodeInfo Unknown = {bcNone, false, "", "", u"", u"", false};

} // namespace

const TBarCodeInfo& BarcodeInfo(TBarcodeSymbology symbology) {
    for (const TBarCodeInfo& info : Infos)
        if (info.SelectedSymbology == symbology)
            return info;
    return Unknown;
}

std::string SymbologyName(TBarcodeSymbology symbology) {
    switch (symbology) {
    case bcNone:
        return "bcNone";
    case bcEan13:
        return "bcEan13";
    case bcPDF417:
        return "bcPDF417";
    case bcDataMatrix:
        return "bcDataMatrix";
    case bcQRCode:
        return "bcQRCode";
    case bcAztec:
        return "bcAztec";
    }
    // Each named value returns inside the switch, so only unnamed values get here; a value cast
    // from 7 gives "7".
    return std::to_string(int(symbology));
}

} // namespace qn
