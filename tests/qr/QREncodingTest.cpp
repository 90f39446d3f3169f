/*
 * Checks the encoder's data stage: mode and version choice, the bit packing of each mode, the
 * terminator and padding, the order of headers, and the errors it raises. The fixture owns a
 * component whose QR settings a test changes first. Each helper call then builds a new TQRCode
 * over those settings and runs Encode. DataStream reads back the version and mode Encode chose
 * before asking EncodeData for the stream alone. Failure captures the exception text, and the
 * component's ErrorInfo then carries the error code and index.
 */
#include <gtest/gtest.h>

#include <functional>

#include "qr/BarcodeComponent.h"
#include "qr/EBarcodeException.h"
#include "qr/QRBits.h"
#include "qr/QRCode.h"
#include "tests/qr/QrTestSupport.h"
#include "tests/support/ExceptionMessage.h"

namespace qn {
namespace {

using Code = TEBarcodeExceptionCode;
using test::CodewordsOf;
using test::MessageOf;

// A component with QR settings and an encoder over them.
struct TEncoderFixture {
    TBarcodeComponent Barcode;
    // This is a reference into Barcode's params, so a setting changed here is seen by every
    // encoder built from Barcode.Params(); it must stay declared after Barcode, because members
    // are initialised in declaration order.
    TQRParams& Qr = Barcode.Params().QRCode();

    // The data stream (before error correction) of text; the encoder's state is
    // that of a full Encode.
    std::string DataStream(const std::u16string& text, int* usedVersion = nullptr,
                           TQrMode* usedMode = nullptr) {
        // A new encoder for each call keeps no chosen version or mode from an earlier text.
        TQRCode encoder(Barcode.Params());
        // Encode's return value is not checked; only the fields it leaves behind are used.
        encoder.Encode(text);
        if (usedVersion)
            *usedVersion = encoder.FUsedVersion;
        if (usedMode)
            *usedMode = encoder.FUsedMode;
        // The result is a string of '0' and '1' characters, which the tests cut with substr and
        // group into codewords.
        return encoder.EncodeData(text);
    }

    // The message the encoding of text raises.
    std::string Failure(const std::u16string& text) {
        TQRCode encoder(Barcode.Params());
        // The lambda captures the encoder by reference, so the exception comes from this encoder
        // and the component's ErrorInfo is left set for the caller to read.
        return MessageOf<EBarcodeException>([&] { encoder.Encode(text); });
    }
};

TEST(QRBits, ConvertBetweenNumbersAndBitStrings) {
    // IntToBin writes the low width bits, most significant first: 5 in 4 bits is 0101, 0x1FF in 8
    // bits loses its ninth bit, and a width of 0 gives an empty string.
    EXPECT_EQ(IntToBin(5, 4), "0101");
    EXPECT_EQ(IntToBin(0x1FF, 8), "11111111");
    EXPECT_EQ(IntToBin(5, 0), "");
    EXPECT_EQ(ByteToBin(0xA5), "10100101");
    // BinToInt takes a 1-based start and a length: from "1011", start 2 with length 2 reads "01" =
    // 1, and length 0 reads "011" = 3.
    EXPECT_EQ(BinToInt("1011", 2, 2), 1);
    EXPECT_EQ(BinToInt("1011", 2, 0), 3);  // to the end
    EXPECT_EQ(BinToInt("1011", 3, 10), 3); // shortened at the end
    EXPECT_EQ(BinToInt("1011", 5, 1), 0);  // nothing left
    // "1x1" reads as 101 = 5.
    EXPECT_EQ(BinToInt("1x1", 1, 3), 5);   // anything but "1" is 0
}

TEST(QREncoding, ChoosesTheModeThatHoldsEveryCharacter) {
    // text, automatic mode
    const struct {
        std::u16string text;
        TQrMode mode;
    } cases[] = {
        {u"", TQrMode::QrNumeric},
        {u"0123456789", TQrMode::QrNumeric},
        {u"HELLO WORLD", TQrMode::QrAlphanumeric},
        {u"0123 $%*+-./:", TQrMode::QrAlphanumeric},
        {u"HELLo", TQrMode::QrBytes},
        {u"A,B", TQrMode::QrBytes},
        {u"12\u00e9", TQrMode::QrBytes},
        {u"\x93\x5f", TQrMode::QrBytes}, // one by one, never Kanji
    };
    // QRTextMode picks the narrowest mode that holds every character. Empty text counts as
    // numeric, while a lowercase letter, a comma or é forces bytes.
    for (const auto& c : cases)
        EXPECT_EQ(QRTextMode(c.text, TFNC1Type::fnc1None), c.mode);
    // QRCharMode looks at two units at once: 0x93 0x5F is a Kanji pair here, yet QRTextMode on the
    // same text gave bytes above.
    EXPECT_EQ(QRCharMode(u"\x93\x5f", TFNC1Type::fnc1None), TQrMode::QrKanji);
    EXPECT_EQ(QRCharMode(u"\xeb\xc0", TFNC1Type::fnc1None), TQrMode::QrBytes);
    // The 0x1D separator needs bytes, unless GS1 FNC1 is on, when it counts as alphanumeric.
    EXPECT_EQ(QRCharMode(u"\x1d", TFNC1Type::fnc1None), TQrMode::QrBytes);
    EXPECT_EQ(QRCharMode(u"\x1d", TFNC1Type::fnc1GS1), TQrMode::QrAlphanumeric);
    // QRFixedModeCheck returns the 1-based position of the first character the fixed mode cannot
    // hold, or 0 when all fit; 'A' is third in "12A4".
    EXPECT_EQ(QRFixedModeCheck(u"12A4", TQrMode::QrNumeric, TFNC1Type::fnc1None), 3);
    EXPECT_EQ(QRFixedModeCheck(u"12A4", TQrMode::QrAlphanumeric, TFNC1Type::fnc1None), 0);
}

TEST(QREncoding, WalletTextsTakeTheSmallestVersionAtLevelM) {
    // Base58 text length, version (ISO/IEC 18004 table 7, byte mode at M)
    const std::u16string base58 = u"123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";
    const struct {
        std::size_t length;
        int version;
    } cases[] = {{14, 1}, {15, 2}, {26, 2}, {27, 3}, {34, 3}, {42, 3},
                 {43, 4}, {52, 4}, {62, 4}, {63, 5}, {79, 5}, {84, 5}};
    // Stepping 7 places through the Base58 alphabet mixes digits with upper and lower case, so the
    // text needs byte mode. The version must be the smallest whose M capacity holds it: 14
    // characters fit version 1, and 15 need version 2.
    for (const auto& c : cases) {
        TEncoderFixture fixture;
        std::u16string text;
        for (std::size_t i = 0; i < c.length; ++i)
            text += base58[(i * 7) % base58.size()];
        int version = 0;
        TQrMode mode = TQrMode::QrAutomatic;
        fixture.DataStream(text, &version, &mode);
        EXPECT_EQ(version, c.version) << c.length << " characters";
        EXPECT_EQ(mode, TQrMode::QrBytes);
    }
}

TEST(QREncoding, WritesTheStandardNumericExample) {
    // ISO/IEC 18004 annex I: "01234567" at 1-M.
    TEncoderFixture fixture;
    // Mode 0001 and the 10-bit count 8 fill the first codewords, 16 and 32. After the digits and
    // the terminator, alternating 236 and 17 pad the stream to the 16 data codewords of 1-M.
    EXPECT_EQ(CodewordsOf(fixture.DataStream(u"01234567")),
              (std::vector<int>{16, 32, 12, 86, 97, 128, 236, 17, 236, 17, 236, 17, 236, 17, 236, 17}));
}

TEST(QREncoding, EndsTheStreamWithATerminatorOnlyWhereItFits) {
    // text, mode, level, version, segment length, what follows the segment
    const struct {
        std::u16string text;
        TQrMode mode;
        TQrEccLevel level;
        int version;
        std::size_t segment;
        std::string tail;
    } cases[] = {
        {std::u16string(34, u'7'), TQrMode::QrNumeric, TQrEccLevel::QrEccLevelM, 1, 128, ""},  // exactly full
        {std::u16string(41, u'7'), TQrMode::QrNumeric, TQrEccLevel::QrEccLevelL, 1, 151, "0"}, // 1 bit left
        {std::u16string(48, u'7'), TQrMode::QrNumeric, TQrEccLevel::QrEccLevelQ, 2, 174, "00"}, // 2 bits left
        {std::u16string(26, u'7'), TQrMode::QrNumeric, TQrEccLevel::QrEccLevelQ, 1, 101,
         "000"},                                                                                // 3 bits left
        {std::u16string(14, u'a'), TQrMode::QrBytes, TQrEccLevel::QrEccLevelM, 1, 124, "0000"}, // 4 bits left
        {std::u16string(20, u'A'), TQrMode::QrAlphanumeric, TQrEccLevel::QrEccLevelM, 1, 123, "00000"},
        {std::u16string(13, u'a'), TQrMode::QrBytes, TQrEccLevel::QrEccLevelM, 1, 116, "000011101100"},
    };
    for (const auto& c : cases) {
        TEncoderFixture fixture;
        fixture.Qr.SetMode(c.mode);
        fixture.Qr.SetEccLevel(c.level);
        fixture.Qr.SetVersion(c.version);
        const std::string stream = fixture.DataStream(c.text);
        // The terminator is at most four zeros, then the stream fills to a byte and pads. For 34
        // digits at 1-M, 4 + 10 + 11·10 + 4 = 128 bits fill all 16 codewords, so nothing follows.
        // For 13 bytes at 1-M, 4 + 8 + 104 = 116 bits, four zeros reach 120, and one pad codeword
        // 11101100 reaches 128.
        ASSERT_EQ(stream.size(), c.segment + c.tail.size()) << c.text.size() << " characters";
        EXPECT_EQ(stream.substr(c.segment), c.tail) << c.text.size() << " characters";
    }
}

TEST(QREncoding, WidensTheCharacterCountWithTheVersion) {
    // mode, version, width (ISO/IEC 18004 table 3)
    const struct {
        TQrMode mode;
        int version, width;
    } cases[] = {
        {TQrMode::QrNumeric, 9, 10},       {TQrMode::QrNumeric, 10, 12},    {TQrMode::QrNumeric, 26, 12},
        {TQrMode::QrNumeric, 27, 14},      {TQrMode::QrAlphanumeric, 9, 9}, {TQrMode::QrAlphanumeric, 10, 11},
        {TQrMode::QrAlphanumeric, 27, 13}, {TQrMode::QrBytes, 9, 8},        {TQrMode::QrBytes, 10, 16},
        {TQrMode::QrBytes, 40, 16},        {TQrMode::QrKanji, 9, 8},        {TQrMode::QrKanji, 10, 10},
        {TQrMode::QrKanji, 27, 12},        {TQrMode::QrNumeric, 41, 0},
    };
    // The count width grows at versions 10 and 27, except in byte mode, where it is 16 from
    // version 10 on; version 41 is out of range and gives 0.
    for (const auto& c : cases)
        EXPECT_EQ(TQRCode::CountBits(false, c.mode, c.version), c.width)
            << "mode " << int(c.mode) << " version " << c.version;
}

TEST(QREncoding, WritesByteModeCharactersAsTheirOwnByte) {
    TEncoderFixture fixture;
    // é is written as its own single byte 0xE9, not as UTF-8: mode 0100, the count 2 in 8 bits,
    // then 11101001 and 'A' as 01000001.
    const std::string stream = fixture.DataStream(u"\u00e9A");
    EXPECT_EQ(stream.substr(0, 4 + 8 + 16), "0100"
                                            "00000010"
                                            "11101001"
                                            "01000001");
}

TEST(QREncoding, RefusesACharacterTheModeCannotHold) {
    // mode, text, message
    const struct {
        TQrMode mode;
        std::u16string text;
        std::string message;
    } cases[] = {
        {TQrMode::QrAutomatic, u"ab\u0100c",
         "Unvailable char for this barcode symbology (3.char - \xc4\x80)"},
        {TQrMode::QrBytes, u"\u20ac", "Unvailable char for this barcode symbology (1.char - \xe2\x82\xac)"},
        {TQrMode::QrNumeric, u"12A4", "Unvailable char for this barcode symbology (3.char - A)"},
        {TQrMode::QrAlphanumeric, u"AB-c", "Unvailable char for this barcode symbology (4.char - c)"},
        {TQrMode::QrKanji,
         u"\x935f"
         u"A",
         "Unvailable char for this barcode symbology (2.char - A)"},
        {TQrMode::QrKanji, u"\x9fff", "Unvailable char for this barcode symbology (1.char - \xe9\xbf\xbf)"},
    };
    // The message gives the 1-based position of the refused character, shown in UTF-8. In
    // automatic mode 0x100 fits no mode, and in Kanji mode a plain 'A' after a valid pair is
    // refused at position 2.
    for (const auto& c : cases) {
        TEncoderFixture fixture;
        fixture.Qr.SetMode(c.mode);
        EXPECT_EQ(fixture.Failure(c.text), c.message);
        // The failure both raises the message and records erCharOutOfSet on the component.
        EXPECT_EQ(fixture.Barcode.ErrorInfo().Code(), Code::erCharOutOfSet);
    }
}

TEST(QREncoding, PacksKanjiIntoThirteenBits) {
    // ISO/IEC 18004 7.4.6: Shift-JIS 0x935F gives 0x0D9F, 0xE4AA gives 0x1AAA.
    TEncoderFixture fixture;
    fixture.Qr.SetMode(TQrMode::QrKanji);
    const std::string stream = fixture.DataStream(u"\x935f\xe4aa");
    // Kanji mode is 1000, then the count 2 in 8 bits, then 13 bits per character.
    EXPECT_EQ(stream.substr(0, 4 + 8 + 26), "1000"
                                            "00000010"
                                            "0110110011111"
                                            "1101010101010");
}

TEST(QREncoding, DoublesAPercentSignUnderFnc1) {
    TEncoderFixture fixture;
    fixture.Barcode.Params().GS1().SetFNC1Type(TFNC1Type::fnc1FirstPosition);
    fixture.Qr.SetMode(TQrMode::QrAlphanumeric);
    // FNC1 indicator, mode, count 4 ("A", "%", "%", "%" for the separator),
    // then the pairs A% and %% in 11 bits.
    const std::string stream = fixture.DataStream(u"A%\x1d");
    // Count 4 takes 9 bits at version 1. Each pair packs as first·45 + second in 11 bits, where A
    // is worth 10 and % is worth 38.
    EXPECT_EQ(stream.substr(0, 4 + 4 + 9 + 22), "0101"
                                                "0010"
                                                "000000100" +
                                                    IntToBin(10 * 45 + 38, 11) + IntToBin(38 * 45 + 38, 11));
}

TEST(QREncoding, PutsTheHeadersInStructuredAppendFnc1EciOrder) {
    TEncoderFixture fixture;
    TBarcodeParams& params = fixture.Barcode.Params();
    params.SetSegmentCount(3);
    params.SetSegmentIndex(2);
    fixture.Qr.SetChecksum(0x1234);
    params.GS1().SetFNC1Type(TFNC1Type::fnc1GS1);
    params.SetECI(26);
    const std::string stream = fixture.DataStream(u"1");
    // The order is structured append (0011, index 2 written as 0001, count 3 as 0010, then the low
    // byte 0x34 of the checksum), then FNC1 0101, then ECI 0111 with 26 in one byte, then numeric
    // mode 0001.
    EXPECT_EQ(stream.substr(0, 20 + 4 + 12 + 4), "0011"
                                                 "00010010"
                                                 "00110100"
                                                 "0101"
                                                 "0111"
                                                 "00011010"
                                                 "0001");
}

TEST(QREncoding, WritesTheEciDesignatorInOneTwoOrThreeBytes) {
    TBarcodeParams params(nullptr);
    TQRCode encoder(params);
    // The ECI designator widens with the value: 127 fits one byte starting with 0, 200 takes
    // prefix 10 with 14 bits, and 20000 takes prefix 110 with 21 bits. A value of 1000000 or -1
    // gives no header.
    EXPECT_EQ(encoder.ECIHeader(127), "0111"
                                      "01111111");
    EXPECT_EQ(encoder.ECIHeader(200), "0111"
                                      "10"
                                      "00000011001000");
    EXPECT_EQ(encoder.ECIHeader(20000), "0111"
                                        "110"
                                        "000000100111000100000");
    EXPECT_EQ(encoder.ECIHeader(1000000), "");
    EXPECT_EQ(encoder.ECIHeader(-1), "");
    // ECI 3 is what readers assume: no header.
    TEncoderFixture fixture;
    fixture.Barcode.Params().SetECI(3);
    // The stream opens directly with numeric mode 0001.
    EXPECT_EQ(fixture.DataStream(u"1").substr(0, 4), "0001");
    // Arguments (1, 1) and (0, 2) give no header. With 16 and 16, each nibble holds 15 and the
    // parity 0x1FF keeps only its low 8 bits.
    EXPECT_EQ(QRStructuredAppendHeader(1, 1, 0), "");
    EXPECT_EQ(QRStructuredAppendHeader(0, 2, 0), "");
    EXPECT_EQ(QRStructuredAppendHeader(16, 16, 0x1FF), "0011"
                                                       "11111111"
                                                       "11111111");
}

TEST(QREncoding, ReportsTheCapacityOfTheVersionThatCouldNotHoldTheText) {
    TEncoderFixture automatic;
    // 2335 bytes exceed the 2334 data codewords of 40-M. The message and Idx give that capacity of
    // the last version tried.
    EXPECT_EQ(automatic.Failure(std::u16string(2335, u'a')),
              "Max.codeword capacity ( 2334 codewords) overcome.");
    EXPECT_EQ(automatic.Barcode.ErrorInfo().Code(), Code::erOutOfMaxCapacity);
    EXPECT_EQ(automatic.Barcode.ErrorInfo().Idx(), 2334);

    TEncoderFixture fixed;
    fixed.Qr.SetVersion(2);
    // With the version fixed at 2, the capacity reported is 2-M's 28 codewords, not the largest.
    EXPECT_EQ(fixed.Failure(std::u16string(30, u'a')), "Max.codeword capacity ( 28 codewords) overcome.");

    TEncoderFixture levelH;
    levelH.Qr.SetEccLevel(TQrEccLevel::QrEccLevelH);
    // At level H, the largest capacity is 1276 codewords at version 40.
    EXPECT_EQ(levelH.Failure(std::u16string(3058, u'1')),
              "Max.codeword capacity ( 1276 codewords) overcome.");
}

TEST(QREncoding, RefusesWhatItCannotBuild) {
    TEncoderFixture micro;
    micro.Qr.SetMicroQR(true);
    EXPECT_EQ(micro.Failure(u"123"), "Micro QR is not supported.");
    // Micro QR is refused with erNotSupported before anything is encoded.
    EXPECT_EQ(micro.Barcode.ErrorInfo().Code(), Code::erNotSupported);

    TEncoderFixture second;
    second.Barcode.Params().GS1().SetFNC1Type(TFNC1Type::fnc1SecondPosition);
    EXPECT_EQ(second.Failure(u"123"),
              "FNC1 in second position without an application indicator is not supported.");
}

TEST(QREncoding, RaisesAlsoWithoutAComponent) {
    TBarcodeParams params(nullptr);
    TQRCode encoder(params);
    // Params built with nullptr have no component to record the error on, yet Encode still raises.
    EXPECT_THROW(encoder.Encode(std::u16string(2335, u'a')), EBarcodeException);
}

} // namespace
} // namespace qn
