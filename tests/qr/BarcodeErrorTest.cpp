/*
 * Checks how TBarcodeComponent reports barcode errors. Each BarcodeRaise or BarcodeRaiseStr call
 * throws EBarcodeException with a text built from the error code and the parameters passed. The
 * same call fills the component's ErrorInfo record, which keeps the code, index and character of
 * the last failure until Init resets it. A parameterless BarcodeRaise throws again from those
 * stored values. Setting the record's display mode calls the component's OnUpdate handler.
 */
#include <gtest/gtest.h>

#include <functional>

#include "qr/BarcodeComponent.h"
#include "qr/EBarcodeException.h"
#include "tests/support/ExceptionMessage.h"

namespace qn {
namespace {

using Code = TEBarcodeExceptionCode;
using test::MessageOf;

TEST(BarcodeError, FormatsEachMessageWithItsParameters) {
    TBarcodeComponent b;
    // Passed as a pair of bounds, which the message lists as [12,13].
    const int lengths[] = {12, 13};
    // A prepared record raised whole through the TErrRecord overload; its Position and Char both
    // appear in the message.
    TErrRecord outOfSet;
    outOfSet.Err = Code::erCharOutOfSet;
    outOfSet.Position = 3;
    outOfSet.Char = u'\u0100';
    // how it is raised, the message (letter for letter, misspellings included)
    const struct {
        // Each case wraps its raise in a callable, so MessageOf can run it and hand back the text
        // to compare.
        std::function<void()> raise;
        std::string message;
    } cases[] = {
        {[&] { b.BarcodeRaise(Code::erEmptyCode, 0, "", 0); }, "Empty code."},
        {[&] { b.BarcodeRaise(Code::erOutOfMaxCapacity, 2334, "", 0); },
         "Max.codeword capacity ( 2334 codewords) overcome."},
        {[&] { b.BarcodeRaise(outOfSet); }, "Unvailable char for this barcode symbology (3.char - \xc4\x80)"},
        {[&] { b.BarcodeRaise(Code::erBarcodeLengthInvalid, lengths, 0); },
         "Invalid length of barcode, must be in [12,13]."},
        {[&] { b.BarcodeRaise(Code::erGS1_BadValueLength, 2, 5); }, "Value length must be between 2 and 5"},
        {[&] { b.BarcodeRaiseStr(Code::erBadPrefix, "97", 0); }, "Bad barcode prefix, must  be 97"},
        {[&] { b.BarcodeRaiseStr(Code::er2DOutOfSymbolSpace, "30/28", 0); },
         "Symbol data capacity is smaller than you need.\rNeed/Have codewords : (30/28)."},
        {[&] { b.BarcodeRaise(Code::erCPCBadCode, 4, "X", 0); },
         "Error in CPC/Postbar code X at 4 position."},
        {[&] { b.BarcodeRaise(Code::erCharMustBeSpace, 7, "", 0); },
         "7. char must be space or - (for EAN/UPC family)"},
        {[&] { b.BarcodeRaiseStr(Code::erNotSupported, "Micro QR", 0); }, "Micro QR is not supported."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MessageOf<EBarcodeException>(c.raise), c.message);
}

TEST(BarcodeError, KeepsTheLastFailureUntilInit) {
    TBarcodeComponent barcode;
    // A reference, so the reads after each raise see the component's own record as that raise left
    // it.
    TEBarcodeException& info = barcode.ErrorInfo();
    EXPECT_EQ(info.Code(), Code::erOK);
    EXPECT_EQ(info.Idx(), -1);
    EXPECT_THROW(barcode.BarcodeRaise(Code::erCharOutOfSet, 5, "%", 0), EBarcodeException);
    EXPECT_EQ(info.Code(), Code::erCharOutOfSet);
    EXPECT_EQ(info.Idx(), 5);
    EXPECT_EQ(info.ErrorChar(), "%");
    EXPECT_EQ(info.ExceptionString(), "Unvailable char for this barcode symbology (5.char - %)");
    EXPECT_THROW(barcode.BarcodeRaise(), EBarcodeException) << "raises again with the values stored";
    // Init restores the starting state, including a Par1 of 1 and the "O.K" text.
    info.Init();
    EXPECT_EQ(info.Code(), Code::erOK);
    EXPECT_EQ(info.Idx(), -1);
    EXPECT_EQ(info.Par1(), 1);
    EXPECT_EQ(info.ErrorChar(), "");
    EXPECT_EQ(info.ExceptionString(), "O.K");
}

TEST(BarcodeError, ModeChangeNotifiesTheComponentEvenWhenUnchanged) {
    TBarcodeComponent barcode;
    int updates = 0;
    barcode.OnUpdate = [&](TBarcodeComponent&) { ++updates; };
    EXPECT_EQ(barcode.ErrorInfo().Mode(), TEBarcodeExceptionMode::emDrawErrorString);
    // This first call keeps the mode already held, yet it still counts as one of the two updates
    // expected below.
    barcode.ErrorInfo().SetMode(TEBarcodeExceptionMode::emDrawErrorString);
    barcode.ErrorInfo().SetMode(TEBarcodeExceptionMode::emHideOnError);
    EXPECT_EQ(updates, 2);
}

} // namespace
} // namespace qn
